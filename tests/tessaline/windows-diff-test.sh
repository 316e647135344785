#!/usr/bin/env bash
# tessaline.exe (msi.dll, under wine64) against the Linux tessaline (libmsi)
# on the same packages: the demo, a 32- and a 64-bit wixl package, each
# broken package of check's tests, a package with thousands of links, and a
# package whose name is not ASCII. Each command runs in a folder of its own
# build on a copy of the same files, named alike, so that the outputs can be
# compared as they are: check and list (text and JSON) must print the same
# and exit alike; add must print the same, exit alike and leave tables that
# msiinfo exports byte for byte alike, streams included.
# Where Wine's msi.dll is known to answer apart from Windows, or a message
# names the engine, windows-known-differences.txt rewrites both outputs
# before they are compared, each rule with its reason.
# Usage: windows-diff-test.sh TESSALINE TESSALINE_EXE MAKE_TEST_DLL TEST_TESSALINE
# Exit status: 0 pass, 1 failure, 77 skipped (no wine64, wixl or msiinfo,
# or no tessaline.exe; a failure with CI=true).
set -uo pipefail
linux_tessaline=$(realpath "$1")
windows_tessaline=$(realpath "$2")
make_test_dll=$(realpath "$3")
test_tessaline=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

source "$root/tests/support/script-test.sh"
source "$root/tests/wine/wine-arch.sh"
require_tools "tessaline.exe differential test" wixl msiinfo
[ -x "$wine64_loader" ] || wine_skip "tessaline.exe differential test" "$wine64_loader not found"
[ -f "$windows_tessaline" ] ||
  wine_skip "tessaline.exe differential test" "$windows_tessaline not built (cmake --build --preset win64)"
make_work_dir tessaline-windows-diff

export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'timeout 60 "$wine_server" -k >/dev/null 2>&1; rm -rf "$work"' EXIT
timeout 300 "$wine64_loader" wineboot -i >"$work/wineboot.out" 2>&1 ||
  { echo "FAIL: wineboot: $(tail -5 "$work/wineboot.out")"; exit 1; }

mkdir -p "$work/linux" "$work/windows" "$work/packages"
cp "$windows_tessaline" "$work/tessaline.exe" || { echo "FAIL: cannot copy $windows_tessaline"; exit 1; }
version=$(timeout 300 "$wine64_loader" "$work/tessaline.exe" --version 2>&1) ||
  { echo "FAIL: tessaline.exe does not run under wine64: $version"; exit 1; }

# run SIDE NAME ARGS...: the SIDE's build with ARGS in the SIDE's folder;
# stdout, stderr and the status go to NAME.out, NAME.err, NAME.status there.
run() {
  local side=$1 name=$2
  shift 2
  if [ "$side" = linux ]; then
    (cd "$work/linux" && "$linux_tessaline" "$@" >"$name.out" 2>"$name.err"; echo $? >"$name.status")
  else
    (cd "$work/windows" &&
      timeout 300 "$wine64_loader" "$work/tessaline.exe" "$@" >"$name.out" 2>"$name.err"
      echo $? >"$name.status")
  fi
}

# The known differences as sed expressions, their reasons left out.
known=$(grep -v '^#' "$here/windows-known-differences.txt" | grep -v '^[[:space:]]*$' |
  sed 's/[[:space:]]*#.*$//')
normalise() {
  local file=$1
  if [ -n "$known" ]; then
    sed -E -f <(printf '%s\n' "$known") "$file"
  else
    cat "$file"
  fi
}

compared=0
# same NAME WHAT: the two builds' NAME.out, NAME.err and NAME.status agree.
same() {
  local name=$1 what=$2 part
  compared=$((compared + 1))
  for part in out err status; do
    if ! cmp -s <(normalise "$work/linux/$name.$part") <(normalise "$work/windows/$name.$part"); then
      fail "$what: the $part differs (< Linux, > Windows):
$(diff <(normalise "$work/linux/$name.$part") <(normalise "$work/windows/$name.$part") | head -20)"
    fi
  done
}

# both NAME ARGS...: runs ARGS on both sides and compares.
both() {
  local name=$1
  shift
  run linux "$name" "$@"
  run windows "$name" "$@"
  same "$name" "$*"
}

# put FILE...: copies each file into both folders.
put() {
  cp "$@" "$work/linux/"
  cp "$@" "$work/windows/"
}

# same_tables PACKAGE WHAT [TABLE...]: every table of PACKAGE (or the TABLEs)
# exported alike on both sides, the streams msiinfo writes beside an export
# compared too.
same_tables() {
  local msi=$1 what=$2 table
  shift 2
  local tables
  tables=$(msiinfo tables "$work/linux/$msi" 2>/dev/null | sort)
  [ "$tables" = "$(msiinfo tables "$work/windows/$msi" 2>/dev/null | sort)" ] ||
    { fail "$what: the packages hold different tables"; return; }
  [ $# -gt 0 ] && tables="$*"
  for table in $tables; do
    rm -rf "$work/export.linux" "$work/export.windows"
    mkdir -p "$work/export.linux" "$work/export.windows"
    (cd "$work/export.linux" && msiinfo export "$work/linux/$msi" "$table" >table.idt 2>/dev/null)
    (cd "$work/export.windows" && msiinfo export "$work/windows/$msi" "$table" >table.idt 2>/dev/null)
    diff -r "$work/export.linux" "$work/export.windows" >"$work/export.diff" ||
      fail "$what: table $table differs after add (< Linux, > Windows):
$(head -20 "$work/export.diff")"
  done
}

# check_and_list PACKAGE WHAT: check and list of PACKAGE on both sides.
check_and_list() {
  local msi=$1 what=$2
  both check check "$msi"
  both check-json check "$msi" --json
  both list list "$msi"
  both list-json list "$msi" --json
  both list-uninstall list "$msi" --uninstall --json
}

# add_and_compare PACKAGE LINKS DLL WHAT: add on both sides, then the tables,
# then check and list of the result.
add_and_compare() {
  local msi=$1 links=$2 dll=$3 what=$4
  both add add "$msi" --links "$links" --dll "$dll"
  same_tables "$msi" "$what"
  check_and_list "$msi" "$what, added"
}

# The packages and files every case uses.
cp "$root/examples/demo.wxs" "$root/examples/readme.txt" "$root/examples/app.txt" "$work/packages/"
sed -e 's/ProgramFilesFolder/ProgramFiles64Folder/' -e 's/Win64="no"/Win64="yes"/' \
  "$root/examples/demo.wxs" >"$work/packages/demo64.wxs"
(cd "$work/packages" && wixl -a x86 -o demo32.msi demo.wxs && wixl -a x64 -o demo64.msi demo64.wxs) \
  >/dev/null 2>&1 || { echo "FAIL: wixl"; exit 1; }
"$make_test_dll" "$work/packages/x86.dll" x86 && "$make_test_dll" "$work/packages/x64.dll" x64 ||
  { echo "FAIL: make_test_dll"; exit 1; }
put "$work/packages/x86.dll" "$work/packages/x64.dll" "$root/examples/links.csv"

# The wixl packages, before and after add.
for bits in 32 64; do
  [ $bits = 32 ] && dll=x86.dll || dll=x64.dll
  put "$work/packages/demo$bits.msi"
  check_and_list "demo$bits.msi" "the $bits-bit wixl package"
  add_and_compare "demo$bits.msi" links.csv "$dll" "the $bits-bit demo"
  grep -qx "demo$bits.msi: 0 errors, 0 warnings" "$work/windows/check.out" ||
    fail "the $bits-bit demo: tessaline.exe's check after add: $(cat "$work/windows/check.out")"
  # add again: nothing changes, on either side.
  add_and_compare "demo$bits.msi" links.csv "$dll" "the $bits-bit demo added twice"
  ls -A "$work/windows" | grep -q '^\.demo' && fail "tessaline.exe left its staged file behind"
done

# --output: the input stays, the output is written.
put "$work/packages/demo32.msi"
both add-output add demo32.msi --links links.csv --dll x86.dll --output out32.msi
same_tables out32.msi "add --output"
cmp -s "$work/windows/demo32.msi" "$work/packages/demo32.msi" ||
  fail "tessaline.exe add --output changed its input"

# A package with thousands of links.
{
  echo "Id,Symlink,Target,Condition,ReTarget,Exclude"
  for i in $(seq 1 3000); do
    echo "Link$i,[INSTALLDIR]links\\link$i,[INSTALLDIR]Apps\\App 1.2,DEMO_LEGACY_LINK = 1 OR $i < 2000,,"
  done
} >"$work/packages/large.csv"
cp "$work/packages/demo32.msi" "$work/packages/large.msi"
put "$work/packages/large.msi" "$work/packages/large.csv"
add_and_compare large.msi large.csv x86.dll "a package of 3000 links"

# A name that is not ASCII, through the wide API.
cp "$work/packages/demo64.msi" "$work/packages/démo-漢字.msi"
cp "$root/examples/links.csv" "$work/packages/liens-é.csv"
put "$work/packages/démo-漢字.msi" "$work/packages/liens-é.csv"
add_and_compare "démo-漢字.msi" "liens-é.csv" x64.dll "a package named démo-漢字.msi"
[ "$(cat "$work/windows/add.status")" = 0 ] ||
  fail "tessaline.exe add on a non-ASCII name: $(cat "$work/windows/add.err")"

# Each broken package of check's tests.
mkdir -p "$work/broken"
TESSALINE_KEEP_PACKAGES=$work/broken "$test_tessaline" \
  --gtest_filter='CheckCommand.EachBrokenPackageGivesExactlyItsFault' >"$work/broken.out" 2>&1 ||
  fail "check's broken packages: $(tail -5 "$work/broken.out")"
broken=0
for msi in "$work"/broken/*.msi; do
  [ -e "$msi" ] || break
  broken=$((broken + 1))
  name=broken-$(basename "$msi")
  cp "$msi" "$work/linux/$name"
  cp "$msi" "$work/windows/$name"
  both check check "$name"
  both check-json check "$name" --json
  both list-json list "$name" --json
  # add over what check finds: refused alike, or written alike (the tables
  # add writes; the wixl packages above compare every table).
  both add add "$name" --links links.csv --dll x86.dll
  same_tables "$name" "add on $name" Binary CustomAction InstallExecuteSequence Tessaline _Validation
done
[ "$broken" -ge 10 ] || fail "check's tests kept $broken broken packages"

# As unpacked from dist/: add takes the DLL of the package's platform from
# ..\x86 or ..\x64 beside tessaline.exe.
mkdir -p "$work/dist/win" "$work/dist/x86" "$work/dist/x64"
cp "$work/tessaline.exe" "$work/dist/win/"
cp "$work/packages/x86.dll" "$work/dist/x86/Tessaline.dll"
cp "$work/packages/x64.dll" "$work/dist/x64/Tessaline.dll"
for bits in 32 64; do
  [ $bits = 32 ] && platform=x86 || platform=x64
  cp "$work/packages/demo$bits.msi" "$work/windows/own$bits.msi"
  (cd "$work/windows" && timeout 300 "$wine64_loader" "$work/dist/win/tessaline.exe" add "own$bits.msi" \
    --links links.csv >own.out 2>&1) || fail "tessaline.exe from dist/win: add: $(cat "$work/windows/own.out")"
  (cd "$work/windows" && msiinfo extract "own$bits.msi" Binary.TessalineDll >"own$bits.dll")
  cmp -s "$work/windows/own$bits.dll" "$work/dist/$platform/Tessaline.dll" ||
    fail "tessaline.exe from dist/win did not take dist/$platform/Tessaline.dll for a $bits-bit package"
done

# A refusal: a LINKS.csv add cannot use leaves the package as it was.
put "$work/packages/demo32.msi"
printf 'Id,Symlink,Target,Condition,ReTarget,Exclude\nBad,[INSTALLDIR]x,[INSTALLDIR]y,,yes,\n' \
  >"$work/packages/bad.csv"
put "$work/packages/bad.csv"
both refused add demo32.msi --links bad.csv --dll x86.dll
cmp -s "$work/windows/demo32.msi" "$work/packages/demo32.msi" ||
  fail "tessaline.exe changed a package whose add it refused"

# What cannot be read, and bad usage.
printf 'not a package' >"$work/packages/text.msi"
put "$work/packages/text.msi"
both unreadable check text.msi
both missing list nothing.msi
both usage frobnicate
both version --version

left=$(ls -A "$work/windows" | grep '^\.' | head -3)
[ -z "$left" ] && echo "tessaline.exe left no staged file" || fail "tessaline.exe left staged files: $left"

if [ "$failures" -eq 0 ]; then
  echo "PASS: tessaline.exe and tessaline agree ($compared comparisons, $broken broken packages)"
  exit 0
fi
exit 1
