#!/usr/bin/env bash
# A page opened as a file manager opens it on a double click, after an
# install into a user's ~/.local: xdg-open finds the file type, its default
# application and the desktop entry's command, which opens a window on a
# virtual X screen and plays the page; a key then ends it.
source "$(dirname "$0")/common.sh"

home="$scratch/home"
cmake --install "$QUARMEL_BINARY_DIR" --prefix "$home/.local" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log" >&2; exit 1; }
export XDG_DATA_HOME="$home/.local/share" HOME="$home"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION
# The window's system libraries keep a few allocations to the end, which a
# sanitizer build's leak check would count against the program.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

xvfb_pid=""
launch_pid=""
stop() {
  [ -z "$launch_pid" ] || kill -- "-$launch_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap stop EXIT

# -displayfd: the server picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  grep -q . "$scratch/display" 2>/dev/null && break
  sleep 0.1
done
display=$(head -1 "$scratch/display")
[ -n "$display" ] || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"

# One row of red full blocks.
page="$scratch/pages/Rouge.VTX"
mkdir -p "$(dirname "$page")"
printf '\014\016\033A%s' "$(printf '\177%.0s' $(seq 40))" >"$page"

# Its own process group, so that whatever it started can be stopped with it.
setsid xdg-open "$page" >"$scratch/open.log" 2>&1 </dev/null &
launch_pid=$!
if ! timeout 20 xdotool search --sync --onlyvisible --class quarmel >/dev/null; then
  echo "FAIL: no window: $(cat "$scratch/open.log")" >&2
  exit 1
fi

# The page is played: red pixels, at least most of a row of 320 x 10.
red=0
for _ in $(seq 50); do
  red=$(xwd -root -silent | convert xwd:- -fuzz 5% -fill black +opaque 'rgb(255,0,0)' \
        -fill white -opaque 'rgb(255,0,0)' -colorspace gray -format '%[fx:round(mean*w*h)]' info:)
  [ "$red" -gt 2700 ] && break
  sleep 0.2
done
[ "$red" -gt 2700 ] || fail "the page was not played: $red red pixels"

# Any key ends a page named on the command line.
xdotool search --onlyvisible --class quarmel windowfocus >/dev/null 2>&1 || true
xdotool key space
for _ in $(seq 100); do
  kill -0 "$launch_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$launch_pid" 2>/dev/null; then
  fail "still running after a key"
else
  launch_pid=""
fi

finish
