#!/usr/bin/env bash
# The installed thumbnailer entry run as a file manager runs it: its Exec
# line with %s, %o and %i replaced by quoted words, then split as a shell
# splits it. A page gives a picture whose largest side is the size asked
# for; a FIFO, a device and a missing file fail at once without leaving a
# picture; an empty file is a blank page.
source "$(dirname "$0")/common.sh"

install_build /usr
entry="$scratch/root/usr/share/thumbnailers/quarmel.thumbnailer"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ -n "$exec_line" ] || { echo "FAIL: no Exec line in $entry" >&2; exit 1; }
# The installed program, as it would be found at /usr/bin.
exec_line=${exec_line/#\/usr\/bin\//$scratch/root/usr/bin/}

# Quoted for the shell, as GLib's g_shell_quote does.
quote() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }

# Runs the thumbnailer on $1 for a size of $2 into $3; its exit status.
thumbnail() {
  local line=$exec_line
  line=${line//%s/$(quote "$2")}
  line=${line//%o/$(quote "$3")}
  line=${line//%i/$(quote "$1")}
  local status=0
  eval "timeout 10 $line" </dev/null 2>"$scratch/stderr" || status=$?
  return $status
}

pages="$scratch/pages"
mkdir -p "$pages"
for sample in "$QUARMEL_SOURCE_DIR"/samples/*.vdt; do
  cp "$sample" "$pages/"
done
cp "$QUARMEL_SOURCE_DIR/samples/showcase.vdt" "$pages/-l'odd name $.VTX"
: >"$pages/empty.vdt"

for page in "$pages"/*; do
  for size in 128 256 512 1024; do
    out="$scratch/thumb $size.png"
    rm -f "$out"
    if ! thumbnail "$page" "$size" "$out"; then
      fail "$(basename "$page") at $size: $(cat "$scratch/stderr")"
      continue
    fi
    want="${size}x$(( (250 * size + 160) / 320 ))"
    got=$(picture_size "$out")
    [ "$got" = "$want" ] || fail "$(basename "$page") at $size: '$got', not $want"
  done
done

mkfifo "$pages/fifo.vdt"
for bad in "$pages/fifo.vdt" /dev/zero /dev/null "$pages/missing.vdt"; do
  out="$scratch/bad.png"
  rm -f "$out"
  status=0
  thumbnail "$bad" 128 "$out" || status=$?
  # 124: still running after 10 seconds, stopped by timeout.
  if [ "$status" -eq 0 ] || [ "$status" -eq 124 ]; then
    fail "$bad: exit status $status, not a failure"
  fi
  [ ! -e "$out" ] || fail "$bad: a picture was written"
done

finish
