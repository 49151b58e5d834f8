#!/usr/bin/env bash
# The desktop entry and the file type, as a desktop sees them once they are
# installed in a user's data folder: the entry validates, the type
# definition is taken by update-mime-database, and page files named in
# either case are then known as pages, both by xdg-mime and by GIO (what
# GTK file managers ask), and open in Quarmel. Expects the type's name as $1.
source "$(dirname "$0")/common.sh"
type=${1:?the file type}

install_build /usr
share="$scratch/root/usr/share"

if ! out=$(desktop-file-validate "$share/applications/quarmel.desktop" 2>&1) || [ -n "$out" ]; then
  fail "desktop-file-validate: $out"
fi
grep -qx "MimeType=$type;" "$share/applications/quarmel.desktop" ||
  fail "the desktop entry does not open $type"
grep -qx "MimeType=$type;" "$share/thumbnailers/quarmel.thumbnailer" ||
  fail "the thumbnailer entry does not cover $type"
xmllint --noout "$share/mime/packages/quarmel.xml" || fail "the type definition is no XML"

export XDG_DATA_HOME="$scratch/data"
export XDG_DATA_DIRS=/usr/share
mkdir -p "$XDG_DATA_HOME/mime/packages"
cp "$share/mime/packages/quarmel.xml" "$XDG_DATA_HOME/mime/packages/"
if ! out=$(update-mime-database "$XDG_DATA_HOME/mime" 2>&1) || [ -n "$out" ]; then
  fail "update-mime-database: $out"
fi

pages="$scratch/pages"
mkdir -p "$pages"
cp "$QUARMEL_SOURCE_DIR/samples/showcase.vdt" "$pages/Accueil.vdt"
cp "$QUARMEL_SOURCE_DIR/samples/colours.vdt" "$pages/E.ADRESSE.VTX"
cp "$QUARMEL_SOURCE_DIR/samples/mosaics.vdt" "$pages/mosaics.vtx"
for page in "$pages"/*; do
  got=$(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION xdg-mime query filetype "$page" 2>/dev/null || true)
  [ "$got" = "$type" ] || fail "xdg-mime: $(basename "$page") is '$got', not $type"
  got=$(XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$page" 2>/dev/null || true)
  [ "$got" = "$type" ] || fail "xdg-mime through GIO: $(basename "$page") is '$got', not $type"
done
# A page file needs its extension: other names are not claimed.
cp "$QUARMEL_SOURCE_DIR/samples/showcase.vdt" "$pages/notes.txt"
got=$(env -u XDG_CURRENT_DESKTOP xdg-mime query filetype "$pages/notes.txt" 2>/dev/null || true)
[ "$got" != "$type" ] || fail "notes.txt is taken for a page"

# Installed straight into a user's ~/.local, with no step after it: the
# install brings that prefix's caches up to date itself, and a page then
# opens in Quarmel.
home="$scratch/home"
cmake --install "$QUARMEL_BINARY_DIR" --prefix "$home/.local" >"$scratch/direct.log" 2>&1 ||
  { cat "$scratch/direct.log" >&2; exit 1; }
export XDG_DATA_HOME="$home/.local/share"
got=$(env -u XDG_CURRENT_DESKTOP xdg-mime query filetype "$pages/E.ADRESSE.VTX" 2>/dev/null || true)
[ "$got" = "$type" ] || fail "after an install in ~/.local: E.ADRESSE.VTX is '$got', not $type"
got=$(env -u XDG_CURRENT_DESKTOP xdg-mime query default "$type" 2>/dev/null || true)
[ "$got" = quarmel.desktop ] || fail "after an install in ~/.local: $type opens with '$got'"

finish
