#!/usr/bin/env bash
# Runs scripts/dist.sh into a temporary folder and checks what it made:
#  - exactly the files README.md's table of dist/ names;
#  - SHA256SUMS lists every other file, and each sum holds;
#  - copied elsewhere, its demo builds and runs without the source tree.
# Usage: check-dist.sh
# Exit status: 0 pass, 1 failure, 77 skipped (no wixl or msibuild for the
# demo package; with CI=true a failure).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/support/script-test.sh"
require_tools "dist check" wixl msibuild msiinfo sha256sum python3 readelf dpkg-query
make_work_dir tessaline-dist

bash "$root/scripts/dist.sh" "$work/dist" >"$work/dist.out" 2>&1 || { cat "$work/dist.out"; exit 1; }

# README: rows of the form | `dist/PATH` | what it is |
documented=$(sed -n 's/^| `dist\/\([^`]*\)` |.*/\1/p' "$root/README.md" | LC_ALL=C sort)
made=$(cd "$work/dist" && find . -type f -printf '%P\n' | LC_ALL=C sort)
if [ "$documented" != "$made" ]; then
  echo "FAIL: README.md's table of dist/ and what scripts/dist.sh makes differ (< README, > dist):"
  diff <(echo "$documented") <(echo "$made") | grep '^[<>]'
  failures=$((failures + 1))
fi

summed=$(awk '{ sub(/^[0-9a-f]+  /, ""); print }' "$work/dist/SHA256SUMS" | LC_ALL=C sort)
if [ "$summed" != "$(grep -vx SHA256SUMS <<<"$made")" ]; then
  echo "FAIL: SHA256SUMS does not list exactly the other files of dist/: [$(echo $summed)]"
  failures=$((failures + 1))
fi
if ! (cd "$work/dist" && sha256sum --quiet -c SHA256SUMS); then
  echo "FAIL: a sum of SHA256SUMS does not hold"
  failures=$((failures + 1))
fi

# Unpacked elsewhere, away from the source tree, the demo builds and runs.
cp -r "$work/dist" "$work/unpacked"
if ! (cd "$work/unpacked" && bash examples/build-demo.sh x86/Tessaline.dll "$work/built.msi" &&
        bash scripts/demo.sh) >"$work/demo.out" 2>&1; then
  echo "FAIL: the demo does not run from an unpacked dist/:"
  tail -n 20 "$work/demo.out"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || exit 1
echo "dist: $(echo $made)"
echo "dist check: README, dist/ and SHA256SUMS agree"
