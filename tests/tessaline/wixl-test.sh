#!/usr/bin/env bash
# The built tessaline on packages wixl builds, as an author uses it from dist/:
# add picks the DLL by the package's platform, check finds nothing, a second
# add changes nothing, the simulator makes the links; and the refusals.
# Usage: wixl-test.sh TESSALINE TESSALINE_SIM MAKE_TEST_DLL
# Exit status: 0 pass, 1 failure, 77 skipped (no wixl or msiinfo; a failure
# with CI=true).
set -uo pipefail
tessaline_built=$1
sim=$2
make_test_dll=$3
root=$(cd "$(dirname "$0")/../.." && pwd)

source "$root/tests/support/script-test.sh"
require_tools "tessaline wixl test" wixl msiinfo
make_work_dir tessaline-wixl-test

# dist/ as setup lays it out, with test DLLs: the headers, exports and version
# of this build's DLLs and nothing more.
mkdir -p "$work/dist/bin" "$work/dist/x86" "$work/dist/x64"
cp "$tessaline_built" "$work/dist/bin/tessaline"
"$make_test_dll" "$work/dist/x86/Tessaline.dll" x86 || fail "make-test-dll"
"$make_test_dll" "$work/dist/x64/Tessaline.dll" x64 || fail "make-test-dll"
tessaline=$work/dist/bin/tessaline

cp "$root/examples/demo.wxs" "$root/examples/readme.txt" "$root/examples/app.txt" "$work/"
cat >"$work/product64.wxs" <<'WXS'
<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name="Demo 64" Language="1033" Version="1.0.0" Manufacturer="Tessaline"
           UpgradeCode="0e1f3b52-6a43-4a0e-9a4e-0f2b6b1d3c64">
    <Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine"/>
    <Media Id="1" Cabinet="product.cab" EmbedCab="yes"/>
    <Property Id="DEMO_LEGACY_LINK" Value="0"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFiles64Folder">
        <Directory Id="INSTALLDIR" Name="Demo 64">
          <Component Id="Readme" Guid="3c0b6a1e-8a55-4d7e-9b1c-2f4f6e0a7d64" Win64="yes">
            <File Id="ReadmeFile" Name="readme.txt" Source="readme.txt" KeyPath="yes"/>
          </Component>
          <Directory Id="APPSDIR" Name="Apps">
            <Directory Id="APP12DIR" Name="App 1.2">
              <Component Id="App12" Guid="9a1d2c4e-3b5f-4e6a-8c7d-0e1f2a3b4164" Win64="yes">
                <File Id="App12File" Name="app.txt" Source="app.txt" KeyPath="yes"/>
              </Component>
            </Directory>
          </Directory>
        </Directory>
      </Directory>
    </Directory>
    <Feature Id="Main" Level="1">
      <ComponentRef Id="Readme"/>
      <ComponentRef Id="App12"/>
    </Feature>
  </Product>
</Wix>
WXS
(cd "$work" && wixl -a x86 -o demo32.msi demo.wxs && wixl -a x64 -o demo64.msi product64.wxs) ||
  { echo "FAIL: wixl"; exit 1; }
cp "$work/demo32.msi" "$work/plain32.msi"

# add, check, add again, for each platform
for bits in 32 64; do
  msi=$work/demo$bits.msi
  [ $bits = 32 ] && platform=x86 || platform=x64
  "$tessaline" add "$msi" --links "$root/examples/links.csv" >"$work/add.out" 2>"$work/add.err" ||
    fail "$bits-bit: add failed: $(cat "$work/add.err")"
  [ -s "$work/add.err" ] && fail "$bits-bit: add wrote to stderr: $(cat "$work/add.err")"
  (cd "$work" && msiinfo extract "$msi" Binary.TessalineDll >"dll.$bits")
  cmp -s "$work/dll.$bits" "$work/dist/$platform/Tessaline.dll" ||
    fail "$bits-bit: add did not take dist/$platform/Tessaline.dll"
  "$tessaline" check "$msi" >"$work/check.out" 2>&1 || fail "$bits-bit: check: $(cat "$work/check.out")"
  grep -qxF "$msi: 0 errors, 0 warnings" "$work/check.out" || fail "$bits-bit: check found: $(cat "$work/check.out")"
  for table in Binary CustomAction InstallExecuteSequence Tessaline _Validation; do
    msiinfo export "$msi" "$table" >"$work/$table.first"
  done
  "$tessaline" add "$msi" --links "$root/examples/links.csv" >/dev/null 2>&1 || fail "$bits-bit: second add"
  for table in Binary CustomAction InstallExecuteSequence Tessaline _Validation; do
    msiinfo export "$msi" "$table" | cmp -s - "$work/$table.first" ||
      fail "$bits-bit: a second add changed $table"
  done
done

# The simulator runs the 32-bit package's links.
product="$work/C/Program Files (x86)/Tessaline Demo"
mkdir -p "$product/Apps/App 1.2"
cp "$root/examples/readme.txt" "$product/readme.txt"
"$sim" --drive "C=$work/C" "$work/demo32.msi" >"$work/sim.out" 2>&1 || fail "the simulator: $(cat "$work/sim.out")"
[ -L "$product/current" ] && [ -e "$product/current/" ] || fail "no directory link 'current'"
[ -L "$product/docs/readme.txt" ] || fail "no file link docs\\readme.txt"
[ -e "$product/legacy" ] && fail "the row with a false condition made a link"

# Refusals: one line, exit 1, the package untouched; bad usage: exit 2.
rm "$work/dist/x64/Tessaline.dll"
cp "$work/plain32.msi" "$work/plain64.msi"
(cd "$work" && wixl -a x64 -o plain64.msi product64.wxs)
before=$(md5sum <"$work/plain64.msi")
"$tessaline" add "$work/plain64.msi" --links "$root/examples/links.csv" >/dev/null 2>"$work/refused.err"
status=$?
[ $status -eq 1 ] || fail "no x64 DLL: exit $status, not 1"
[ "$(wc -l <"$work/refused.err")" -eq 1 ] || fail "no x64 DLL: not one line: $(cat "$work/refused.err")"
grep -qF "no Tessaline.dll for x64 packages" "$work/refused.err" || fail "no x64 DLL: $(cat "$work/refused.err")"
[ "$(md5sum <"$work/plain64.msi")" = "$before" ] || fail "a refused add changed the package"
ls -A "$work" | grep -q '^\.plain64' && fail "a refused add left a file behind"

"$tessaline" check "$work/plain32.msi" >"$work/plain.out" 2>&1
status=$?
[ $status -eq 1 ] || fail "check of a package without the library: exit $status, not 1"
grep -q "TSL001.*ScanTable is missing" "$work/plain.out" || fail "check did not name the missing ScanTable"

"$tessaline" frobnicate >/dev/null 2>"$work/usage.err"
status=$?
[ $status -eq 2 ] || fail "an unknown command: exit $status, not 2"
[ "$(cat "$work/usage.err")" = "tessaline: unknown command 'frobnicate': add, check or list (see --help)" ] ||
  fail "an unknown command: not the one line: $(cat "$work/usage.err")"

[ "$("$tessaline" --version)" = "tessaline $("$sim" --version | cut -d' ' -f2)" ] ||
  fail "tessaline --version does not name the version tessaline-sim names"

if [ "$failures" -eq 0 ]; then echo "PASS: tessaline on wixl packages"; exit 0; fi
exit 1
