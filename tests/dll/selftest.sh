#!/usr/bin/env bash
# Shows that check-dll.sh catches the faults it is there for: builds small
# DLLs with MinGW-w64 the way the build ships them (version resource, debug
# information split off), one sound pair and one pair per fault, and expects
# the checker to pass the sound pair and to name each fault.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat >actions.cpp <<'EOF'
#include <string>
#ifdef STREAM
#include <sstream>
std::wstring Joined(unsigned long h) { std::wostringstream text; text << h; return text.str(); }
#endif
#ifdef PADDING
extern const char padding[PADDING] = {1};
#endif
#ifndef CALLING
#define CALLING __stdcall
#endif
extern "C" {
unsigned CALLING ScanTable(unsigned long) { return 0; }
unsigned CALLING CreateLinks(unsigned long) { return 0; }
unsigned CALLING RemoveLinks(unsigned long) { return 0; }
unsigned CALLING ReTargetLinks(unsigned long h) { return static_cast<unsigned>(std::to_string(h).size()) - 1; }
#ifdef EXTRA
unsigned CALLING Extra(unsigned long) { return 0; }
#endif
}
EOF

# def_file NAME SUFFIX [EXTRA_EXPORT]: exports NAME = NAME SUFFIX.
def_file() {
  local out=$1 suffix=$2
  shift 2
  { echo "LIBRARY Tessaline.dll"; echo "EXPORTS"
    for n in ScanTable CreateLinks RemoveLinks ReTargetLinks "$@"; do
      if [ -n "$suffix" ]; then echo "    $n = $n$suffix"; else echo "    $n"; fi
    done; } >"$out"
}

# version_rc FILE VERSION: a version resource as the build makes it.
version_rc() {
  cat >"$1" <<EOF
#include <winver.h>
VS_VERSION_INFO VERSIONINFO
FILEVERSION ${2//./,},0
PRODUCTVERSION ${2//./,},0
FILETYPE VFT_DLL
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904B0"
    BEGIN
      VALUE "FileDescription", "Selftest"
      VALUE "FileVersion", "$2"
      VALUE "LegalCopyright", "$copyright"
      VALUE "OriginalFilename", "Tessaline.dll"
      VALUE "ProductName", "Tessaline"
      VALUE "ProductVersion", "$2"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x409, 1200
  END
END
EOF
}

# build DIR ARCH DEF LINKFLAGS CXXFLAGS [RC [SPLIT]]: in DIR, Tessaline.dll with
# the version resource RC (version.rc unless given; "none" for none), its
# debug information split off into Tessaline.dll.debug unless SPLIT is "no",
# and libtessaline_actions.a.
build() {
  local dir=$1 arch=$2 def=$3 link=$4 cxx=$5 rc=${6:-version.rc} split=${7:-yes}
  local objects=("$dir/actions.o")
  mkdir -p "$dir"
  # Linker warnings (the stdcall fixups some fixtures provoke) go to a log.
  {
    "$arch-w64-mingw32-g++" -g $cxx -c actions.cpp -o "$dir/actions.o"
    "$arch-w64-mingw32-ar" rcs "$dir/libtessaline_actions.a" "$dir/actions.o"
    if [ "$rc" != none ]; then
      "$arch-w64-mingw32-windres" -O coff "$rc" "$dir/version.o"
      objects+=("$dir/version.o")
    fi
    "$arch-w64-mingw32-g++" -shared -o "$dir/Tessaline.dll" "${objects[@]}" "$def" $link
    if [ "$split" = yes ]; then
      (cd "$dir" && "$arch-w64-mingw32-objcopy" --only-keep-debug Tessaline.dll Tessaline.dll.debug &&
        "$arch-w64-mingw32-objcopy" --strip-all --add-gnu-debuglink=Tessaline.dll.debug Tessaline.dll)
    fi
  } 2>>build.log || { cat build.log >&2; exit 1; }
}

static="-static -static-libgcc -static-libstdc++"
version=1.2.3
copyright="Copyright (c) 2026 Selftest"
version_rc version.rc "$version"
version_rc other-version.rc 1.2.4
def_file i686.def @4
def_file plain.def ""
def_file i686-extra.def @4 Extra
def_file plain-extra.def "" Extra
printf 'LIBRARY Tessaline.dll\nEXPORTS\n    ScanTable@4\n    CreateLinks@4\n    RemoveLinks@4\n    ReTargetLinks@4\n' >decorated.def

build good32 i686 i686.def "$static" ""
build good64 x86_64 plain.def "$static" ""
build extra32 i686 i686-extra.def "$static" "-DEXTRA"
build extra64 x86_64 plain-extra.def "$static" "-DEXTRA"
printf 'LIBRARY Tessaline.dll\nEXPORTS\n    ScanTable = CreateLinks@4\n    CreateLinks = ScanTable@4\n    RemoveLinks = RemoveLinks@4\n    ReTargetLinks = ReTargetLinks@4\n' >crossed.def
build crossed32 i686 crossed.def "$static" ""          # ScanTable leads to CreateLinks
build decorated32 i686 decorated.def "$static" ""      # exports ScanTable@4
build shared64 x86_64 plain.def "" ""                  # libstdc++ and libgcc as DLLs
build cdecl32 i686 plain.def "$static" "-DCALLING=__cdecl"
# Just over each architecture's limit, so that the two limits cannot be swapped.
# The limits are read from check-dll.sh, their one home.
limit_of() { awk -v arch="$1" '$1 == "check_shipped" && $2 == arch { print $NF }' "$here/check-dll.sh"; }
limit32=$(limit_of win32)
limit64=$(limit_of win64)
build big32 i686 i686.def "$static" "-DPADDING=$((limit32 - $(stat -c %s good32/Tessaline.dll) + 1024))"
build big64 x86_64 plain.def "$static" "-DPADDING=$((limit64 - $(stat -c %s good64/Tessaline.dll) + 1024))"
build stream32 i686 i686.def "$static" "-DSTREAM"
build unversioned64 x86_64 plain.def "$static" "" none
build otherversion32 i686 i686.def "$static" "" other-version.rc
build unstripped64 x86_64 plain.def "$static" "" version.rc no
# The DLL without its debug file, and with the debug file of another build.
mkdir -p nodebug64 stale32
cp good64/Tessaline.dll nodebug64/
cp good32/Tessaline.dll stale32/
cp cdecl32/Tessaline.dll.debug stale32/

failures=0
# expect NAME WANT_STATUS PATTERN -- ARGS...
expect() {
  local name=$1 want=$2 pattern=$3
  shift 4
  local out status=0
  out=$("$here/check-dll.sh" --version "$version" --copyright "$copyright" "$@" 2>&1) || status=$?
  if [ "$status" != "$want" ] || ! grep -qE -- "$pattern" <<<"$out"; then
    echo "selftest $name: expected status $want and /$pattern/, got status $status:"
    sed 's/^/    /' <<<"$out"
    failures=$((failures + 1))
  else
    echo "selftest $name: ok"
  fi
}

expect sound 0 "all checks passed" -- good32/Tessaline.dll good64/Tessaline.dll
expect extra-export-win32 1 "win32: exports are \[CreateLinks Extra" -- extra32/Tessaline.dll good64/Tessaline.dll
expect extra-export-win64 1 "win64: exports are \[CreateLinks Extra" -- good32/Tessaline.dll extra64/Tessaline.dll
expect decorated-export 1 "win32: exports are \[CreateLinks@4" -- decorated32/Tessaline.dll good64/Tessaline.dll
expect runtime-dll-import 1 "win64: imports libstdc\+\+-6.dll" -- good32/Tessaline.dll shared64/Tessaline.dll
expect crossed-exports 1 "win32: export ScanTable at RVA [0-9a-f]+, but _ScanTable@4 is at RVA" -- crossed32/Tessaline.dll good64/Tessaline.dll
expect cdecl-actions 1 "_ScanTable@4 defined 0 times" -- cdecl32/Tessaline.dll good64/Tessaline.dll
expect swapped-architectures 1 "FAIL: win32: .*(not pei-i386|not recognized)" -- good64/Tessaline.dll good32/Tessaline.dll good32/libtessaline_actions.a
expect missing-dll 1 "win64: nowhere/Tessaline.dll not found" -- good32/Tessaline.dll nowhere/Tessaline.dll
expect over-limit-win32 1 "win32: big32/Tessaline.dll is [0-9]+ bytes, more than the $limit32 allowed" -- big32/Tessaline.dll good64/Tessaline.dll
expect over-limit-win64 1 "win64: big64/Tessaline.dll is [0-9]+ bytes, more than the $limit64 allowed" -- good32/Tessaline.dll big64/Tessaline.dll
expect wide-stream 1 "win32: links iostreams or the locale" -- stream32/Tessaline.dll good64/Tessaline.dll
expect no-version-resource 1 "win64: no version resource" -- good32/Tessaline.dll unversioned64/Tessaline.dll
expect other-version 1 "win32: version resource String.FileVersion is \\[1.2.4\\], expected \\[1.2.3\\]" -- otherversion32/Tessaline.dll good64/Tessaline.dll
expect not-stripped 1 "win64: carries [0-9]+ debug sections: not stripped" -- good32/Tessaline.dll unstripped64/Tessaline.dll
expect no-debug-file 1 "win64: no debug file nodebug64/Tessaline.dll.debug" -- good32/Tessaline.dll nodebug64/Tessaline.dll
expect stale-debug-file 1 "win32: stale32/Tessaline.dll.debug does not belong to this DLL" -- stale32/Tessaline.dll good64/Tessaline.dll

if [ "$failures" -ne 0 ]; then
  echo "selftest: $failures failure(s)"
  exit 1
fi
echo "selftest: all cases behave"
