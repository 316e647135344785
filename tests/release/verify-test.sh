#!/usr/bin/env bash
# A second clean build of the whole release is the first one, byte for byte:
# scripts/dist.sh collects the release from this tree's build folders (the
# first build), and scripts/verify-release.sh builds it again from a fresh
# clone of this tree as it stands, from scratch with no compiler cache, and
# compares every file and SHA256SUMS.
# Exit status: 0 pass, 1 failure, 77 skipped (no wixl or msibuild for the
# demo package; a failure with CI=true).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/support/script-test.sh"
require_tools "release verification" git cmake ninja wixl msibuild msiinfo python3 \
  i686-w64-mingw32-g++-posix x86_64-w64-mingw32-g++-posix
make_work_dir tessaline-verify-test

bash "$root/scripts/dist.sh" "$work/dist" >"$work/dist.out" 2>&1 || { cat "$work/dist.out"; exit 1; }
start=$SECONDS
bash "$root/scripts/verify-release.sh" --working-tree "$work/dist" || fail "verify-release.sh"
echo "release verification: the second build took $((SECONDS - start)) s"
[ "$failures" -eq 0 ]
