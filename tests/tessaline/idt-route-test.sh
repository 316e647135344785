#!/usr/bin/env bash
# The guide's hand-made route, followed to the letter: wixl builds the
# product (with a custom action of its own), msibuild imports the library's
# pieces from the IDT files of examples/, each appended to the package's own
# table where it has one, and the package that results passes tessaline
# check without a finding: its own action and sequence row are still there.
# Usage: idt-route-test.sh TESSALINE MAKE_TEST_DLL   Exit: 0 pass, 1 fail, 77 skip (no
# wixl, msibuild or msiinfo; with CI=true a skip is a failure).
set -euo pipefail

tessaline=$(realpath "$1")
make_test_dll=$(realpath "$2")
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/support/script-test.sh"
require_tools "IDT route test" wixl msibuild msiinfo
make_work_dir tessaline-idt-test
cd "$work"
cp "$root"/examples/{demo.wxs,readme.txt,app.txt,Binary.idt,CustomAction.idt,Tessaline.idt,_Validation.idt} .
mkdir Binary
"$make_test_dll" Binary/TessalineDll.ibd x86  # msibuild reads the stream from Binary/
# A custom action of the product's own, which the route must keep.
sed -i 's|</Product>|  <CustomAction Id="SetMode" Property="MODE" Value="full"/>\
    <InstallExecuteSequence><Custom Action="SetMode" Before="CostFinalize"/></InstallExecuteSequence>\
  </Product>|' demo.wxs
wixl -a x86 -o demo.msi demo.wxs
# append TABLE FILE: the package's TABLE with the rows of FILE after its own,
# or FILE alone when the package has no such table.
append() {
  if msiinfo export demo.msi "$1" >"$1.own" 2>/dev/null && [ -s "$1.own" ]; then
    { cat "$1.own"; tail -n +4 "$2"; } >"$1.merged"
    mv "$1.merged" "$2"
  fi
}
for table in Binary CustomAction _Validation; do
  append "$table" "$table.idt"
done
{ msiinfo export demo.msi InstallExecuteSequence
  cat "$root/examples/InstallExecuteSequence.rows"; } >InstallExecuteSequence.idt
msibuild demo.msi -i Binary.idt -i CustomAction.idt -i Tessaline.idt -i _Validation.idt \
  -i InstallExecuteSequence.idt
# Exported to a file first: under pipefail, grep -q leaving at its first
# match could cut msiinfo's output short and fail the pipeline.
msiinfo export demo.msi CustomAction >CustomAction.out
grep -q '^SetMode' CustomAction.out ||
  { echo "FAIL: the route lost the product's own custom action"; exit 1; }
if ! "$tessaline" check demo.msi >check.out 2>&1; then
  cat check.out
  echo "FAIL: the hand-made route gives a package tessaline check refuses"
  exit 1
fi
grep -q ': 0 errors, 0 warnings' check.out || { cat check.out; echo "FAIL: findings"; exit 1; }
echo "PASS: the guide's IDT route checks clean"
