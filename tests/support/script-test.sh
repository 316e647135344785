# Sourced by the shell tests: the tools a test needs, its scratch folder and
# its count of failures. A shell test exits 0 when it passes, 1 on a failure,
# 77 when it is skipped.

# require_tools NAME TOOL...: skip NAME when a tool is missing; under
# CI=true a missing tool is a failure, since CI installs every one.
require_tools() {
  local name=$1 tool
  shift
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      [ "${CI:-}" = "true" ] && { echo "FAIL: $name cannot run in CI: $tool not found"; exit 1; }
      echo "SKIP: $name: $tool not found"
      exit 77
    fi
  done
}

# make_work_dir PREFIX: sets work to a fresh folder, removed on exit.
make_work_dir() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  trap 'rm -rf "$work"' EXIT
}

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
