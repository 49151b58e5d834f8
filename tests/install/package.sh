#!/usr/bin/env bash
# The Debian package made by CPack: the files in place under /usr, the
# libraries it depends on, the entries naming /usr/bin, and no lintian error.
source "$(dirname "$0")/common.sh"

(cd "$QUARMEL_BINARY_DIR" && cpack -G DEB -B "$scratch/package") >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; exit 1; }
debs=("$scratch"/package/quarmel_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "FAIL: no package made" >&2; exit 1; }

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for f in ./usr/bin/quarmel ./usr/bin/quarmel-render \
         ./usr/share/man/man1/quarmel.1.gz ./usr/share/man/man1/quarmel-render.1.gz \
         ./usr/share/applications/quarmel.desktop ./usr/share/mime/packages/quarmel.xml \
         ./usr/share/thumbnailers/quarmel.thumbnailer \
         ./usr/share/icons/hicolor/48x48/apps/quarmel.png \
         ./usr/share/icons/hicolor/128x128/apps/quarmel.png \
         ./usr/share/icons/hicolor/256x256/apps/quarmel.png \
         ./usr/share/doc/quarmel/copyright ./usr/share/doc/quarmel/changelog.gz; do
  grep -qxF -- "$f" <<<"$contents" || fail "the package lacks $f"
done
stray=$(grep -vE '^\./(usr/?$|usr/)' <<<"$contents" || true)
[ -z "$stray" ] || fail "the package installs outside /usr: $stray"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc\\+\\+6 libpng16-16; do
  grep -qE "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
if [ -n "${QUARMEL_WITH_SDL:-}" ]; then
  grep -qE "(^|, )libsdl2-2.0-0( |,|$)" <<<"$depends" || fail "Depends lacks SDL2: $depends"
fi

mkdir "$scratch/unpacked"
dpkg-deb -x "$deb" "$scratch/unpacked"
grep -qx 'Exec=/usr/bin/quarmel %f' "$scratch/unpacked/usr/share/applications/quarmel.desktop" ||
  fail "the packaged desktop entry does not run /usr/bin/quarmel"
grep -q '^Exec=/usr/bin/quarmel-render ' "$scratch/unpacked/usr/share/thumbnailers/quarmel.thumbnailer" ||
  fail "the packaged thumbnailer does not run /usr/bin/quarmel-render"

# lintian refuses to run as root without --allow-root; it fails on errors
# only, and the warnings left are listed in the test's output.
status=0
lintian_out=$(lintian --no-cfg --allow-root --fail-on error "$deb" 2>&1) || status=$?
printf '%s\n' "$lintian_out"
[ "$status" -eq 0 ] || fail "lintian: exit status $status"

finish
