#!/usr/bin/env bash
# The manual pages: no warning from groff, mandoc or man, the programs'
# version, and every option that a program's --help lists.
source "$(dirname "$0")/common.sh"

pages="$QUARMEL_SOURCE_DIR/dist"
for page in quarmel.1 quarmel-render.1; do
  out=$(groff -ww -z -man "$pages/$page" 2>&1) || fail "groff failed on $page"
  [ -z "$out" ] || fail "groff on $page: $out"
  out=$(mandoc -T lint "$pages/$page" 2>&1) || fail "mandoc -T lint on $page: $out"
  [ -z "$out" ] || fail "mandoc on $page: $out"
  out=$(MANWIDTH=80 man -l "$pages/$page" 2>&1 >/dev/null) || fail "man -l failed on $page"
  [ -z "$out" ] || fail "man -l on $page: $out"
done

# The pages name the version the programs give.
version=$("$QUARMEL_BINARY_DIR/apps/quarmel-render" --version | awk '{print $2}')
for page in quarmel.1 quarmel-render.1; do
  grep -q "^\.TH .*\"Quarmel $version\"" "$pages/$page" || fail "$page is not the page of version $version"
done

# The options a --help text names, one a line: -x and --long-name.
options_of() {
  grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z-]*' | sed 's/^[ ,]*//' | sort -u
}
# What a page says, without its formatting.
text_of() {
  MANWIDTH=200 man -l "$1" 2>/dev/null | col -b
}
check_options() {  # program, page
  local help
  help=$("$1" --help) || { fail "$1 --help failed"; return; }
  local text
  text=$(text_of "$2")
  while read -r option; do
    grep -qE -- "(^|[^A-Za-z-])$option([^A-Za-z-]|$)" <<<"$text" ||
      fail "$(basename "$2") does not document $option"
  done < <(options_of <<<"$help")
}

check_options "$QUARMEL_BINARY_DIR/apps/quarmel-render" "$pages/quarmel-render.1"
# The viewer's --help, where it has one: without a display it ends at once
# either way.
if help=$(SDL_VIDEODRIVER=none DISPLAY= timeout 20 "$QUARMEL_BINARY_DIR/apps/quarmel" --help 2>/dev/null) &&
   grep -q -- '--' <<<"$help"; then
  check_options "$QUARMEL_BINARY_DIR/apps/quarmel" "$pages/quarmel.1"
fi

finish
