#!/usr/bin/env bash
# The built tessaline-sim on the demo package (wixl's embedded cabinet):
# scripts/demo.sh end to end, the summary line, the debug output switch, and a
# refusal from the real binary.
# Usage: demo-test.sh TESSALINE_SIM MAKE_TEST_DLL
# Exit status: 0 pass, 1 failure, 77 skipped (no wixl or msibuild; a failure
# with CI=true).
set -uo pipefail
sim=$1
make_test_dll=$2
root=$(cd "$(dirname "$0")/../.." && pwd)

source "$root/tests/support/script-test.sh"
require_tools "tessaline-sim demo test" wixl msibuild msiinfo
make_work_dir tessaline-sim-test

# The simulator never loads the DLL: a test DLL of this build stands in for it.
"$make_test_dll" "$work/Tessaline.dll" x86 || fail "make-test-dll"
bash "$root/examples/build-demo.sh" "$work/Tessaline.dll" "$work/demo.msi" || fail "build-demo.sh"

if bash "$root/scripts/demo.sh" --sim "$sim" --msi "$work/demo.msi" >"$work/demo.out" 2>&1; then
  product='C:\Program Files (x86)\Tessaline Demo'
  for line in \
    "    File: readme.txt, Directory: $product\\, Size: 39" \
    "    File: app.txt, Directory: $product\\Apps\\App 1.2\\, Size: 46" \
    "    $product\\current -> $product\\Apps\\App 1.2" \
    "    $product\\docs\\readme.txt -> $product\\readme.txt" \
    "    $product\\current -> $product\\Apps\\App 1.3" \
    "    Tessaline:ReTargetLinks: Find directories: directory excluded: App 2.0 beta" \
    "    Tessaline:RemoveLinks: Remove Path: removed directory: $product\\docs"; do
    grep -qxF -- "$line" "$work/demo.out" || fail "demo.sh printed no line: $line"
  done
  # After the uninstall: no link and none of the package's files left, App 1.3
  # still there.
  last=$(sed -n '/^=== 4\./,$p' "$work/demo.out" | sed -n '/^Drive C: now holds:/,$p')
  echo "$last" | grep -q -- ' -> ' && fail "links left after the uninstall"
  echo "$last" | grep -qF -- "readme.txt" && fail "the package's readme.txt left after the uninstall"
  echo "$last" | grep -qF -- "Apps\\App 1.3\\app.txt" || fail "App 1.3 did not stay"
else
  fail "demo.sh failed:"; cat "$work/demo.out"
fi

mkdir "$work/C" "$work/C2"
"$sim" --drive "C=$work/C" "$work/demo.msi" >"$work/plain.out" 2>"$work/plain.err" ||
  fail "a plain run failed"
[ "$(cat "$work/plain.err")" = "tessaline-sim: links made 2, removed 0, re-targeted 0, failed 0; rows skipped 1" ] ||
  fail "a plain run wrote to stderr more or less than the summary: $(cat "$work/plain.err")"
"$sim" --drive "C=$work/C2" --debug-output "$work/demo.msi" >"$work/debug.out" 2>"$work/debug.err" ||
  fail "a run with --debug-output failed"
grep -qF "Tessaline:ScanTable: Starting..." "$work/debug.err" ||
  fail "--debug-output echoed no debug output"
# Each run has a key of its own.
run_key='s/run="{[0-9A-F-]*}"/run="{run}"/g'
cmp -s <(sed "$run_key" "$work/plain.out") <(sed "$run_key" "$work/debug.out") ||
  fail "--debug-output changed stdout"

"$sim" --drive "C=$work/missing" "$work/demo.msi" >"$work/bad.out" 2>"$work/bad.err"
status=$?
[ "$status" -eq 2 ] || fail "a missing drive directory: exit $status, not 2"
[ "$(wc -l <"$work/bad.err")" -eq 1 ] || fail "a refusal is not one line: $(cat "$work/bad.err")"

if [ "$failures" -eq 0 ]; then echo "PASS: tessaline-sim demo"; exit 0; fi
exit 1
