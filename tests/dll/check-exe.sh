#!/usr/bin/env bash
# Checks tessaline.exe as we ship it (what it does is tested by running it:
# tests/tessaline/windows-diff-test.sh): a 64-bit Windows console program that
# imports system DLLs only (libgcc, libstdc++ and winpthread are linked in, so
# nothing is to install); stripped, its debug file beside it with the CRC its
# debug link holds; and a version resource with the build's version and
# copyright and the original file name "tessaline.exe".
# Usage: check-exe.sh --version X.Y.Z --copyright TEXT TESSALINE_EXE
# Exit status: 0 pass, 1 failure, 77 skipped (not built, or no objdump; a
# failure with CI=true).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$root/tests/support/script-test.sh"
[ "$1" = --version ] && [ "$3" = --copyright ] && [ $# -eq 5 ] ||
  { echo "usage: $0 --version X.Y.Z --copyright TEXT TESSALINE_EXE" >&2; exit 2; }
version=$2 copyright=$4 exe=$5
require_tools "tessaline.exe check" x86_64-w64-mingw32-objdump python3
if [ ! -f "$exe" ]; then
  [ "${CI:-}" = "true" ] && { echo "FAIL: $exe not built"; exit 1; }
  echo "SKIP: $exe not built (cmake --build --preset win64)"
  exit 77
fi

allowed_imports="kernel32.dll msvcrt.dll msi.dll ole32.dll oleaut32.dll advapi32.dll"
dump=$(x86_64-w64-mingw32-objdump -p "$exe") || { echo "FAIL: objdump -p $exe"; exit 1; }
grep -q '^Magic[[:space:]]*020b' <<<"$dump" || fail "not a 64-bit (PE32+) image"
grep -q '^Subsystem[[:space:]]*00000003' <<<"$dump" || fail "not a console program"
for name in $(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump" | tr 'A-Z' 'a-z'); do
  grep -qw -- "$name" <<<"$allowed_imports" || fail "imports $name, which Windows does not carry"
done

info=$(python3 "$here/pe-info.py" "$exe" 2>&1) || { echo "FAIL: cannot read $exe: $info"; exit 1; }
value() { sed -n "s/^$1=//p" <<<"$info"; }
[ "$(value DebugSections)" = 0 ] || fail "carries debug sections: not stripped"
[ "$(value DebugLink)" = tessaline.exe.debug ] || fail "debug link names [$(value DebugLink)]"
[ -f "$(dirname "$exe")/tessaline.exe.debug" ] || fail "no tessaline.exe.debug beside it"
[ "$(value DebugFileCrc)" = "$(value DebugLinkCrc)" ] || fail "the debug file does not belong to it"
fixed=$version
while [ "$(tr -cd . <<<"$fixed" | wc -c)" -lt 3 ]; do fixed=$fixed.0; done
while IFS='|' read -r key want; do
  [ "$(value "$key")" = "$want" ] || fail "version resource $key is [$(value "$key")], expected [$want]"
done <<EXPECTED
FixedFileVersion|$fixed
FixedProductVersion|$fixed
String.FileVersion|$version
String.ProductVersion|$version
String.ProductName|Tessaline
String.OriginalFilename|tessaline.exe
String.LegalCopyright|$copyright
EXPECTED

[ "$failures" -eq 0 ] || exit 1
echo "PASS: tessaline.exe: $(stat -c %s "$exe") bytes, imports $(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump" | tr '\n' ' ')"
