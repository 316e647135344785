#!/usr/bin/env bash
# Differential test of the stand-in's MsiFormatRecordW and
# MsiEvaluateConditionW against Wine's installer. Both sides answer the case
# table cases.txt: WineSide.exe (built here with MinGW-w64 for ARCH, run by
# Wine's loader of that architecture in a fresh WINEPREFIX, in a session of
# a package built with wixl for it: for x86 the 32-bit msi.dll of a WoW64
# prefix, for x64 wine64's) and the stand-in program (target
# tessaline_diff_standin). Every case must get the same answer, or be listed
# in known-differences.txt with the reason why the stand-in keeps its own.
#
# Usage: run-diff.sh ARCH STANDIN_PROGRAM   (ARCH: x86 or x64)
# Exit status: 0 pass, 1 failure, 77 skipped: no Wine for ARCH, wixl or
# MinGW-w64 (with CI=true a failure), or a kernel that runs no 32-bit program
# (x86 only; said loudly, and a skip in CI too: no install step can help).
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_root=$(cd "$here/../../.." && pwd)
# shellcheck source=../wine-arch.sh
. "$here/../wine-arch.sh"

if [ $# -ne 2 ]; then
  echo "usage: $0 x86|x64 STANDIN_PROGRAM" >&2
  exit 2
fi
arch=$1
wine_arch "$arch" || exit 2
compiler=$mingw_compiler
standin=$(realpath -m "$2")
wine_require "differential test ($arch)"
for tool in wixl "$compiler" timeout; do
  command -v "$tool" >/dev/null 2>&1 || wine_skip "differential test ($arch)" "$tool not found"
done
if [ ! -x "$standin" ]; then
  echo "FAIL: $standin not found"
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tessaline-diff-$arch.XXXXXX")
prefix=$work/prefix
cleanup() {
  WINEPREFIX=$prefix timeout 60 "$wine_server" -k >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

cd "$work" || exit 1
if ! "$compiler" -std=c++17 -O1 -I"$source_root" -o WineSide.exe \
     "$here/WineSide.cpp" "$here/CaseAnswers.cpp" "$here/CaseTable.cpp" \
     -lmsi -static -static-libgcc -static-libstdc++ >build.log 2>&1; then
  echo "FAIL: WineSide.exe not built:"
  cat build.log
  exit 1
fi
cp "$source_root/tests/wine/package/product.wxs" "$source_root/tests/wine/package/payload.txt" .
if ! wixl -a "$wixl_arch" -D ProgramFiles="$program_files_property" -D Win64="$win64_component" \
     -D ProductCode='*' -D ProductVersion=1.0.0 -o cases.msi product.wxs >wixl.log 2>&1; then
  echo "FAIL: package not built:"
  cat wixl.log
  exit 1
fi
cp "$here/cases.txt" cases.txt

# wine64 makes the prefix: a WoW64 one, which the 32-bit loader runs in too.
if ! WINEPREFIX=$prefix timeout 300 "$wine64_loader" wineboot -i >wineboot.log 2>&1; then
  echo "FAIL: wineboot -i did not finish"
  exit 1
fi
if ! WINEPREFIX=$prefix timeout 300 "$wine_loader" WineSide.exe cases.msi cases.txt wine.txt; then
  echo "FAIL: WineSide.exe failed"
  exit 1
fi
if ! "$standin" cases.txt standin.txt; then
  echo "FAIL: $standin failed"
  exit 1
fi

# Pairs the answers by case name: "NAME<TAB>WINE<TAB>STANDIN".
paste -d '\t' wine.txt standin.txt >answers.tsv
failures=0
known=0
agreed=0
while IFS=$'\t' read -r wine_line standin_line; do
  name=${wine_line%%: *}
  if [ "$name" != "${standin_line%%: *}" ]; then
    echo "FAIL: the answer files are out of step at $name / ${standin_line%%: *}"
    failures=$((failures + 1))
    break
  fi
  reason=$(awk -F '\t' -v n="$name" '!/^#/ && $1 == n { print $2; exit }' "$here/known-differences.txt")
  if [ "$wine_line" = "$standin_line" ]; then
    agreed=$((agreed + 1))
    if [ -n "$reason" ]; then
      echo "FAIL: $name agrees now; remove it from known-differences.txt"
      failures=$((failures + 1))
    fi
  elif [ -n "$reason" ]; then
    known=$((known + 1))
    echo "known: $name: $reason"
    echo "    wine:    ${wine_line#*: }"
    echo "    stand-in: ${standin_line#*: }"
  else
    failures=$((failures + 1))
    echo "FAIL: $name differs"
    echo "    wine:    ${wine_line#*: }"
    echo "    stand-in: ${standin_line#*: }"
  fi
done <answers.tsv
if [ "$(wc -l <wine.txt)" != "$(wc -l <standin.txt)" ]; then
  echo "FAIL: wine answered $(wc -l <wine.txt) cases, the stand-in $(wc -l <standin.txt)"
  failures=$((failures + 1))
fi

echo "differential test ($arch): $agreed agree, $known known differences, $failures failure(s)"
[ "$failures" -eq 0 ]
