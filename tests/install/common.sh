# Shared by the install tests: a scratch folder removed at the end, an
# install of the build into it, and a way to fail with a reason.
set -euo pipefail

: "${QUARMEL_BINARY_DIR:?}" "${QUARMEL_SOURCE_DIR:?}"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quarmel-install-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Installs the build under DESTDIR=$scratch/root with the prefix $1.
install_build() {
  DESTDIR="$scratch/root" cmake --install "$QUARMEL_BINARY_DIR" --prefix "$1" >"$scratch/install.log" ||
    { cat "$scratch/install.log" >&2; exit 1; }
}

# The width and height of a picture, as "WxH", or nothing when it does not
# decode.
picture_size() {
  identify -format '%wx%h' "$1" 2>/dev/null || true
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}
