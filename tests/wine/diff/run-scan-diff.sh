#!/usr/bin/env bash
# Differential test of tessaline-sim against Wine's installer on one
# package (scan-package/): the lines ScanTable logs on an installation and a
# removal, where they rest on what the installer itself sets up: [#file],
# [!file] and [$component] after costing, its own properties (VersionNT,
# VersionNT64, MsiNTProductType, Privileged...) in conditions, and a
# directory a type 35 action moved. Both sides run the same package with
# the DLL of ARCH: Wine's msiexec installs and removes it, tessaline-sim
# (--windows 11, the default) does the same on a drive of its own. Every line
# must agree, or be listed in scan-known-differences.txt (PASS, the link's
# name, why): where Wine departs from the installer's documented rules, the
# simulator keeps to the rules.
#
# Usage: run-scan-diff.sh ARCH DLL TESSALINE_SIM   (ARCH: x86 or x64)
# Exit status: 0 pass, 1 failure, 77 skipped: no Wine for ARCH, wixl or
# msibuild (with CI=true a failure), or a kernel that runs no 32-bit program.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
wine_dir=$(cd "$here/.." && pwd)
# shellcheck source=../wine-arch.sh
. "$wine_dir/wine-arch.sh"

if [ $# -ne 3 ]; then
  echo "usage: $0 x86|x64 DLL TESSALINE_SIM" >&2
  exit 2
fi
arch=$1
wine_arch "$arch" || exit 2
dll=$(realpath -m "$2")
sim=$(realpath -m "$3")
wine_require "scan differential test ($arch)"
for tool in wixl msibuild msiinfo timeout iconv; do
  command -v "$tool" >/dev/null 2>&1 || wine_skip "scan differential test ($arch)" "$tool not found"
done
for file in "$dll" "$sim"; do
  [ -f "$file" ] || { echo "FAIL: $file not found"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tessaline-scan-diff-$arch.XXXXXX")
prefix=$work/prefix
cleanup() {
  WINEPREFIX=$prefix timeout 60 "$wine_server" -k >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

rows() { grep -v '^#' "$1" || true; }

# The package: the skeleton of the end-to-end tests, the recipe's custom
# actions and scan-package/'s own rows.
mkdir -p "$work/package/Binary"
cd "$work/package" || exit 1
cp "$wine_dir/package/product.wxs" "$wine_dir/package/payload.txt" .
cp "$dll" Binary/TessalineDll.ibd
if ! wixl -a "$wixl_arch" -D ProgramFiles="$program_files_property" -D Win64="$win64_component" \
     -D ProductCode='*' -D ProductVersion=1.0.0 -o scan.msi product.wxs >wixl.log 2>&1; then
  echo "FAIL: package not built:"; cat wixl.log; exit 1
fi
printf 'Name\tData\ns72\tv0\nBinary\tName\nTessalineDll\tTessalineDll.ibd\n' >Binary.idt
{ printf 'Action\tType\tSource\tTarget\tExtendedType\ns72\ti2\tS72\tS255\tI4\nCustomAction\tAction\n'
  rows "$wine_dir/package/CustomAction.rows"; rows "$here/scan-package/CustomAction.rows"; } >CustomAction.idt
{ msiinfo export scan.msi InstallExecuteSequence
  rows "$here/scan-package/InstallExecuteSequence.rows"; } >InstallExecuteSequence.idt
{ rows "$wine_dir/package/Tessaline.table"; rows "$here/scan-package/Tessaline.rows"; } >Tessaline.idt
if ! msibuild scan.msi -i Binary.idt -i CustomAction.idt -i InstallExecuteSequence.idt \
     -i Tessaline.idt >msibuild.log 2>&1; then
  echo "FAIL: package not built:"; cat msibuild.log; exit 1
fi

# ScanTable's lines of a log or a run's output, CR dropped, without the link
# list (Wine's MSXML spreads it over several lines).
scan_lines() {
  if [ "$(head -c 2 "$1" | od -An -tx1 | tr -d ' ')" = fffe ]; then
    iconv -f UTF-16LE -t UTF-8 "$1"
  else
    cat "$1"
  fi | tr -d '\r' | grep '^Tessaline:ScanTable: ' | grep -v '^Tessaline:ScanTable: output XML: '
}

# Wine's side.
if ! WINEPREFIX=$prefix timeout 300 "$wine64_loader" wineboot -i >wineboot.log 2>&1; then
  echo "FAIL: wineboot -i did not finish"; exit 1
fi
for pass in install uninstall; do
  [ $pass = install ] && switch=/i || switch=/x
  WINEPREFIX=$prefix timeout 300 "$wine_loader" msiexec $switch scan.msi /qn /l*v "$pass.log" \
    >"$pass.out" 2>&1 </dev/null
  scan_lines "$pass.log" >"wine.$pass.txt"
  [ -s "wine.$pass.txt" ] || { echo "FAIL: Wine's $pass logged no ScanTable line"; exit 1; }
done
reported=$(tr -d '\r' <install.log | sed -n 's/^Property(S): \(VersionNT\|VersionNT64\|WindowsBuild\|MsiNTProductType\|Privileged\) = /\1=/p' |
           sort -u | tr '\n' ' ')
echo "Wine ($("$wine_loader" --version 2>/dev/null)) reports: $reported"

# The simulator's side, on a drive of its own, for the Windows whose
# version Wine reports (Wine 8 reports Windows 7 unless told otherwise).
case $(sed -n 's/^VersionNT=\([0-9]*\)$/\1/p' <<<"${reported// /$'\n'}") in
  600) windows=vista ;;
  601) windows=7 ;;
  602) windows=8 ;;
  603) windows=10 ;;
  *) echo "FAIL: no --windows for the VersionNT Wine reports: $reported"; exit 1 ;;
esac
[ "$arch" = x86 ] && ! grep -q 'VersionNT64=' <<<"$reported" && windows=$windows-x86
mkdir -p "$work/C"
for pass in install uninstall; do
  [ $pass = install ] && mode=() || mode=(--uninstall)
  "$sim" --drive "C=$work/C" --windows "$windows" "${mode[@]}" scan.msi >"sim.$pass.out" \
    2>"sim.$pass.err" || { cat "sim.$pass.err"; exit 1; }
done
echo "tessaline-sim --windows $windows"
for pass in install uninstall; do
  scan_lines "sim.$pass.out" >"sim.$pass.txt"
done

# Line by line; a difference is known by its pass and the link it is about
# (the last name of the link path on the row's "Processing:" line).
failures=0
known=0
for pass in install uninstall; do
  if [ "$(wc -l <"wine.$pass.txt")" != "$(wc -l <"sim.$pass.txt")" ]; then
    echo "FAIL: $pass: Wine logged $(wc -l <"wine.$pass.txt") ScanTable lines, the simulator $(wc -l <"sim.$pass.txt")"
    diff "wine.$pass.txt" "sim.$pass.txt" | head -20
    failures=$((failures + 1))
    continue
  fi
  link=""
  while IFS=$'\x1f' read -r wine_line sim_line; do
    case $wine_line in
      *"Processing: symlink = "*)
        link=${wine_line#*Processing: symlink = }; link=${link%%, target = *}; link=${link##*\\} ;;
    esac
    [ "$wine_line" = "$sim_line" ] && continue
    reason=$(awk -F '\t' -v p="$pass" -v n="$link" '!/^#/ && $1 == p && $2 == n { print $3; exit }' \
             "$here/scan-known-differences.txt")
    if [ -n "$reason" ]; then
      known=$((known + 1))
      echo "known: $pass $link: $reason"
    else
      failures=$((failures + 1))
      echo "FAIL: $pass $link differs"
    fi
    echo "    wine:      ${wine_line#Tessaline:ScanTable: }"
    echo "    simulator: ${sim_line#Tessaline:ScanTable: }"
  done < <(paste -d $'\x1f' "wine.$pass.txt" "sim.$pass.txt")
done
# A known difference that no longer shows is stale.
while IFS=$'\t' read -r pass link reason; do
  case $pass in '#'* | '') continue ;; esac
  grep -q "Processing: symlink = .*\\\\$link, " "wine.$pass.txt" || {
    echo "FAIL: scan-known-differences.txt names $pass $link, which the package has not"
    failures=$((failures + 1))
  }
done <"$here/scan-known-differences.txt"

echo "scan differential test ($arch): $(wc -l <wine.install.txt) + $(wc -l <wine.uninstall.txt) lines, $known known differences, $failures failure(s)"
[ "$failures" -eq 0 ]
