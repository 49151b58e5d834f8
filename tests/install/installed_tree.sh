#!/usr/bin/env bash
# `cmake --install` with DESTDIR and an unusual prefix: every file in its
# place, nothing referring to the build or source folder, the entries naming
# the installed programs, the icons in their theme sizes, and the installed
# programs running from there. Expects the file type's name as $1.
source "$(dirname "$0")/common.sh"
type=${1:?the file type}

prefix=/opt/quarmel-test
install_build "$prefix"
root="$scratch/root$prefix"

for f in bin/quarmel bin/quarmel-render \
         share/man/man1/quarmel.1.gz share/man/man1/quarmel-render.1.gz \
         share/applications/quarmel.desktop share/mime/packages/quarmel.xml \
         share/thumbnailers/quarmel.thumbnailer \
         share/doc/quarmel/README.md share/doc/quarmel/copyright share/doc/quarmel/changelog.gz; do
  [ -f "$root/$f" ] || fail "$f is not installed"
done
for exe in bin/quarmel bin/quarmel-render; do
  [ -x "$root/$exe" ] || fail "$exe is not executable"
done
# Nothing outside the prefix.
outside=$(cd "$scratch/root" && find . -mindepth 1 -not -path ".$prefix" -not -path ".$prefix/*" \
  -not -path ./opt)
[ -z "$outside" ] || fail "installed outside the prefix: $outside"

skip=()
if [ -n "${QUARMEL_INSTRUMENTED:-}" ]; then
  skip=(--exclude-dir=bin)  # sanitizer builds: the data files only
fi
for dir in "$QUARMEL_SOURCE_DIR" "$QUARMEL_BINARY_DIR"; do
  found=$(grep -rlF "${skip[@]}" -- "$dir" "$scratch/root" || true)
  for f in "$root"/share/man/man1/*.gz "$root"/share/doc/quarmel/changelog.gz; do
    if zcat "$f" | grep -qF -- "$dir"; then found="$found $f"; fi
  done
  [ -z "$found" ] || fail "installed files refer to $dir: $found"
done

grep -qx "Exec=$prefix/bin/quarmel %f" "$root/share/applications/quarmel.desktop" ||
  fail "the desktop entry does not run the installed viewer"
grep -q "^Exec=$prefix/bin/quarmel-render " "$root/share/thumbnailers/quarmel.thumbnailer" ||
  fail "the thumbnailer entry does not run the installed exporter"

for size in 16 22 24 32 48 64 128 256 512; do
  for icon in apps/quarmel.png "mimetypes/${type//\//-}.png"; do
    f="$root/share/icons/hicolor/${size}x${size}/$icon"
    got=$(picture_size "$f")
    [ "$got" = "${size}x${size}" ] || fail "$f: '$got', not ${size}x${size}"
    # The page is wider than high: the square is transparent above and below.
    [ "$(identify -format '%[opaque]' "$f" 2>/dev/null)" = false ] || fail "$f has no transparent edge"
  done
done

# The installed programs, run from where they were put.
out="$scratch/page.png"
"$root/bin/quarmel-render" -q -o "$out" -- "$QUARMEL_SOURCE_DIR/samples/showcase.vdt" ||
  fail "the installed exporter failed on a sample"
[ "$(picture_size "$out")" = 320x250 ] || fail "the installed exporter's picture is not 320x250"
"$root/bin/quarmel-render" --version | grep -q '^quarmel-render ' ||
  fail "the installed exporter gives no version"
# Without a display the viewer says so and ends; given two paths, it prints
# its usage. Either way it ran.
usage=$(SDL_VIDEODRIVER=none DISPLAY= timeout 20 "$root/bin/quarmel" one two 2>&1 || true)
printf '%s' "$usage" | grep -qi quarmel || fail "the installed viewer did not run: $usage"

finish
