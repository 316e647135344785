#!/usr/bin/env bash
# scripts/toolchain.sh, which install-deps.sh, dist.sh and verify-release.sh
# use, reads README.md's table "Toolchain" and names each package installed
# at another version than the table's, or not installed, and only those.
# Exit status: 0 pass, 1 failure, 77 skipped (no dpkg).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/script-test.sh"
require_tools "toolchain check" dpkg-query
make_work_dir tessaline-toolchain
source "$here/../../scripts/toolchain.sh"

# A README of three rows: dpkg at its version, dpkg-query's package at another
# one, and a package that is not installed; a table after the section's end
# does not count.
root=$work
installed=$(installed_version dpkg)
cat >"$work/README.md" <<TEXT
# Some project

## Toolchain

| package | version |
|---|---|
| \`dpkg\` | \`$installed\` |
| \`dpkg\` | \`0.0-not-this\` |
| \`no-such-package-here\` | \`1.0\` |

## Later

| \`coreutils\` | \`0.0\` |
TEXT

[ -n "$installed" ] || fail "installed_version dpkg: nothing"
[ "$(toolchain_recorded | wc -l)" = 3 ] || fail "toolchain_recorded read: [$(toolchain_recorded | tr '\n' ';')]"
differences=$(toolchain_differences)
expected="  dpkg: 0.0-not-this in README.md, $installed here
  no-such-package-here: 1.0 in README.md, not installed here"
[ "$differences" = "$expected" ] || fail "toolchain_differences said:
$differences
expected:
$expected"

# The project's own table names packages, each with a version.
root=$(cd "$here/../.." && pwd)
[ "$(toolchain_recorded | awk 'NF == 2' | wc -l)" -ge 10 ] || fail "README.md's table Toolchain is not read"
[ "$failures" -eq 0 ] && echo "toolchain check: README.md's table read, differences named"
[ "$failures" -eq 0 ]
