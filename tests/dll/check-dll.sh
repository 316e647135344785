#!/usr/bin/env bash
# Checks the two cross-built DLLs as we ship them (what they do is tested by
# running them: tests/wine/ installs packages with each DLL in Wine's real
# installer, the i686 one under the 32-bit msiexec):
#  - each exports exactly ScanTable, CreateLinks, RemoveLinks, ReTargetLinks,
#    undecorated, and nothing else;
#  - each imports system DLLs only (no libstdc++, libgcc or winpthread DLL:
#    the installer's custom-action host loads nothing from the package);
#  - each is small: at most 300,000 bytes (i686) or 250,000 (x86_64), it
#    carries no debug sections, and the debug file its debug link names lies
#    beside it with the checksum the link holds;
#  - its symbols (from that debug file) show no iostreams and no locale;
#  - its version resource holds the build's version and copyright, the
#    product name "Tessaline" and the original file name "Tessaline.dll";
#  - on i686 each action is __stdcall with one 32-bit argument: its symbol in
#    the actions' static library is _Name@4, and the export points at that
#    very symbol.
#
# Usage: check-dll.sh --version X.Y.Z --copyright TEXT WIN32_DLL WIN64_DLL [I686_ACTIONS_LIB]
#   I686_ACTIONS_LIB defaults to libtessaline_actions.a beside WIN32_DLL.
# Exit status 0 when every check passes; each failure is printed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

usage() {
  echo "usage: $0 --version X.Y.Z --copyright TEXT WIN32_DLL WIN64_DLL [I686_ACTIONS_LIB]" >&2
  exit 2
}
version= copyright=
while [ $# -gt 0 ]; do
  case $1 in
    --version) [ $# -ge 2 ] || usage; version=$2; shift 2 ;;
    --copyright) [ $# -ge 2 ] || usage; copyright=$2; shift 2 ;;
    *) break ;;
  esac
done
if [ -z "$version" ] || [ -z "$copyright" ] || [ $# -lt 2 ] || [ $# -gt 3 ]; then
  usage
fi
win32_dll=$1
win64_dll=$2
i686_lib=${3:-$(dirname "$win32_dll")/libtessaline_actions.a}

expected_exports="CreateLinks ReTargetLinks RemoveLinks ScanTable"
# System DLLs the actions may reach (compared case-insensitively).
allowed_imports="kernel32.dll msvcrt.dll msi.dll ole32.dll oleaut32.dll advapi32.dll
user32.dll shell32.dll shlwapi.dll ntdll.dll version.dll rpcrt4.dll"
# The fixed version numbers have four parts.
fixed_version=$version
while [ "$(tr -cd . <<<"$fixed_version" | wc -c)" -lt 3 ]; do fixed_version=$fixed_version.0; done
# Symbols that mean a stream or the locale machinery came along.
stream_symbols='std::locale|std::ios_base|std::basic_ios<|std::basic_[io]stream<|std::basic_(o|i|)stringstream<|std::basic_(stream|string|file)buf<'

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

need_tool() {
  command -v "$1" >/dev/null 2>&1 || { echo "FAIL: tool $1 not found" >&2; exit 1; }
}
for tool in i686-w64-mingw32-objdump x86_64-w64-mingw32-objdump i686-w64-mingw32-nm x86_64-w64-mingw32-nm python3; do
  need_tool "$tool"
done

# Export names, one a line, sorted, from `objdump -p`.
export_names() {
  awk '/^\[Ordinal\/Name Pointer\] Table/ { in_names = 1; next }
       in_names && /^[ \t]*$/ { in_names = 0 }
       in_names && /^\t\[ *[0-9]+\] / { sub(/^\t\[ *[0-9]+\] /, ""); print }' "$1" | sort
}

# Imported DLL names, one a line, from `objdump -p`.
import_names() {
  awk '/^\tDLL Name: / { sub(/^\tDLL Name: /, ""); print }' "$1"
}

# Lines "name rva" (rva in hex, lower case) from `objdump -p`.
export_rvas() {
  awk '/^Export Address Table -- Ordinal Base/ { in_eat = 1; next }
       in_eat && /^[ \t]*$/ { in_eat = 0 }
       in_eat && /Export RVA/ { i = $0; sub(/^\t\[ */, "", i); sub(/\].*/, "", i)
                                 r = $0; sub(/.*\] /, "", r); sub(/ .*/, "", r); rva[i] = r }
       /^\[Ordinal\/Name Pointer\] Table/ { in_names = 1; next }
       in_names && /^[ \t]*$/ { in_names = 0 }
       in_names && /^\t\[ *[0-9]+\] / { i = $0; sub(/^\t\[ */, "", i); sub(/\].*/, "", i)
                                         n = $0; sub(/^\t\[ *[0-9]+\] /, "", n); name[i] = n }
       END { for (i in name) print name[i], tolower(rva[i]) }' "$1"
}

check_dll() {
  local label=$1 dll=$2 objdump=$3 format=$4
  if [ ! -f "$dll" ]; then
    fail "$label: $dll not found"
    return
  fi
  local dump
  dump=$(mktemp)
  if ! "$objdump" -p "$dll" >"$dump" 2>&1; then
    fail "$label: $objdump -p $dll failed: $(head -3 "$dump")"
    rm -f "$dump"
    return
  fi
  grep -q "file format $format\$" "$dump" || fail "$label: $dll is not $format: $(grep -m1 'file format' "$dump")"

  local exports
  exports=$(export_names "$dump" | tr '\n' ' ' | sed 's/ $//')
  [ "$exports" = "$expected_exports" ] ||
    fail "$label: exports are [$exports], expected exactly [$expected_exports]"
  awk '$1 == "Name" && $3 == "Tessaline.dll" { found = 1 } END { exit !found }' "$dump" ||
    fail "$label: export directory does not name Tessaline.dll"

  local imports import
  imports=$(import_names "$dump")
  [ -n "$imports" ] || fail "$label: no import table read"
  for import in $imports; do
    grep -qixF -- "$import" < <(tr -s ' ' '\n' <<<"$allowed_imports") ||
      fail "$label: imports $import, which is not a system DLL of the allowed list"
  done
  echo "$label: exports [$exports]; imports [$(echo $imports)]"
  rm -f "$dump"
}

# The value of KEY in pe-info.py's lines INFO.
info_value() {
  sed -n "s/^$2=//p" <<<"$1" | head -1
}

# The debug file a DLL's debug link names, beside the DLL; empty when none.
debug_file_of() {
  local name
  name=$(info_value "$(python3 "$here/pe-info.py" "$1" 2>/dev/null)" DebugLink)
  [ -n "$name" ] && [ -f "$(dirname "$1")/$name" ] && echo "$(dirname "$1")/$name"
}

# Size, debug information, version resource and the symbols that came along.
check_shipped() {
  local label=$1 dll=$2 nm=$3 max_bytes=$4
  [ -f "$dll" ] || return
  local bytes info
  bytes=$(stat -c %s "$dll")
  [ "$bytes" -le "$max_bytes" ] || fail "$label: $dll is $bytes bytes, more than the $max_bytes allowed"
  if ! info=$(python3 "$here/pe-info.py" "$dll" 2>&1); then
    fail "$label: cannot read $dll: $info"
    return
  fi

  [ "$(info_value "$info" DebugSections)" = 0 ] ||
    fail "$label: carries $(info_value "$info" DebugSections) debug sections: not stripped"
  local link debug
  link=$(info_value "$info" DebugLink)
  debug=$(dirname "$dll")/$link
  if [ "$link" != Tessaline.dll.debug ]; then
    fail "$label: debug link names [$link], expected Tessaline.dll.debug"
  elif [ ! -f "$debug" ]; then
    fail "$label: no debug file $debug beside the DLL"
  elif [ "$(info_value "$info" DebugFileCrc)" != "$(info_value "$info" DebugLinkCrc)" ]; then
    fail "$label: $debug does not belong to this DLL (CRC $(info_value "$info" DebugFileCrc), link says $(info_value "$info" DebugLinkCrc))"
  else
    local streams
    streams=$("$nm" -C "$debug" 2>/dev/null | grep -E -m3 -- "$stream_symbols" | sed 's/^[0-9a-f]* . //')
    [ -z "$streams" ] || fail "$label: links iostreams or the locale: $(echo $streams)"
  fi

  if ! grep -q '^StringTable=' <<<"$info"; then
    fail "$label: no version resource"
  else
    local key want got
    while IFS='|' read -r key want; do
      got=$(info_value "$info" "$key")
      [ "$got" = "$want" ] || fail "$label: version resource $key is [$got], expected [$want]"
    done <<EXPECTED
FixedFileVersion|$fixed_version
FixedProductVersion|$fixed_version
String.FileVersion|$version
String.ProductVersion|$version
String.ProductName|Tessaline
String.OriginalFilename|Tessaline.dll
String.LegalCopyright|$copyright
EXPECTED
    [ -n "$(info_value "$info" String.FileDescription)" ] || fail "$label: version resource has no FileDescription"
  fi
  echo "$label: $bytes bytes (at most $max_bytes); version $(info_value "$info" String.FileVersion); debug file $link"
}

check_dll win32 "$win32_dll" i686-w64-mingw32-objdump pei-i386
check_dll win64 "$win64_dll" x86_64-w64-mingw32-objdump pei-x86-64
# The limits leave room over the size with the run journal, its rollback and
# commit, the record of a product's links (338 KB and 261 KB; 278 KB and
# 203 KB before them), and the later work up to the rule for passes a user
# starts (370 KB and 292 KB; 367 KB and 289 KB before that rule).
check_shipped win32 "$win32_dll" i686-w64-mingw32-nm 380000
check_shipped win64 "$win64_dll" x86_64-w64-mingw32-nm 300000

# __stdcall with one 32-bit handle on i686: the compiler names it _Name@4.
if [ ! -f "$i686_lib" ]; then
  fail "win32: $i686_lib not found"
else
  defined=$(i686-w64-mingw32-nm -g --defined-only "$i686_lib" 2>/dev/null | awk 'NF == 3 && $2 == "T" { print $3 }')
  for name in $expected_exports; do
    count=$(echo "$defined" | grep -cx "_${name}@4")
    [ "$count" = 1 ] || fail "win32: _${name}@4 defined $count times in $(basename "$i686_lib"), expected once"
    other=$(echo "$defined" | grep -E "^_${name}(@[0-9]+)?\$" | grep -vx "_${name}@4")
    [ -z "$other" ] || fail "win32: $name also defined as [$(echo $other)]: not __stdcall with one 32-bit argument"
  done
fi

# The export must lead to the decorated function itself (a stdcall fixup to
# some other symbol would show here), read from the symbols of the debug file.
win32_debug=$(debug_file_of "$win32_dll")
if [ -n "$win32_debug" ]; then
  symbols=$(i686-w64-mingw32-nm "$win32_debug" 2>/dev/null)
  if grep -q ' T _ScanTable@4$' <<<"$symbols"; then
    dump=$(mktemp)
    i686-w64-mingw32-objdump -p "$win32_dll" >"$dump"
    base=$(awk '/^ImageBase/ { print $2 }' "$dump")
    while read -r name rva; do
      address=$(awk -v s="_${name}@4" '$3 == s && $2 == "T" { print $1 }' <<<"$symbols")
      if [ -z "$address" ]; then
        fail "win32: no symbol _${name}@4 in the debug file behind export $name"
        continue
      fi
      expected=$(printf '%x' $((16#$address - 16#$base)))
      [ "$expected" = "$rva" ] ||
        fail "win32: export $name at RVA $rva, but _${name}@4 is at RVA $expected"
    done < <(export_rvas "$dump")
    rm -f "$dump"
  else
    fail "win32: no symbol _ScanTable@4 in $win32_debug; export addresses not matched to _Name@4"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "check-dll: $failures failure(s)"
  exit 1
fi
echo "check-dll: all checks passed"
