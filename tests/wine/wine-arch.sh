# Sourced by the Wine tests: what differs between the two architectures.
#
# wine_arch ARCH (x86 or x64) sets
#   wine_loader             the Wine loader that runs the installer: the 32-bit
#                           one (in a WoW64 prefix) for x86, wine64 for x64
#   wixl_arch               wixl's -a value
#   program_files_property  the Directory id of the Program Files folder
#   program_files_dir       that folder inside a prefix's drive_c
#   win64_component         wixl's Win64 attribute of the components
#   mingw_compiler          the MinGW-w64 C++ compiler for programs run there
# The WINEPREFIX is made by wine64 for both (a WoW64 prefix when wine32 is
# installed); TESSALINE_WINE32 and TESSALINE_WINE64 override the loaders.
#
# wine_runnable: 0 when the loader runs; otherwise sets wine_unrunnable to
# the reason and answers 1 (the loader is missing: an install step is
# missing) or 2 (the kernel runs no 32-bit program: no install step helps).
#
# wine_skip TEST REASON: ends the script as skipped (77), or failed with
# CI=true. wine_require TEST: goes on only when the loaders run; a kernel
# that runs no 32-bit program ends it as skipped even in CI, said loudly.

wine64_loader=${TESSALINE_WINE64:-/usr/lib/wine/wine64}
wine_server=${TESSALINE_WINESERVER:-/usr/lib/wine/wineserver}

wine_arch() {
  case $1 in
    x86)
      wine_loader=${TESSALINE_WINE32:-/usr/lib/wine/wine}
      wixl_arch=x86
      program_files_property=ProgramFilesFolder
      program_files_dir="Program Files (x86)"
      win64_component=no
      mingw_compiler=i686-w64-mingw32-g++-posix
      ;;
    x64)
      wine_loader=$wine64_loader
      wixl_arch=x64
      program_files_property=ProgramFiles64Folder
      program_files_dir="Program Files"
      win64_component=yes
      mingw_compiler=x86_64-w64-mingw32-g++-posix
      ;;
    *)
      echo "unknown architecture $1 (x86 or x64)" >&2
      return 2
      ;;
  esac
}

wine_runnable() {
  local loader
  for loader in "$wine64_loader" "$wine_loader"; do
    if [ ! -x "$loader" ]; then
      wine_unrunnable="$loader not found (Debian: wine64, and wine32:i386 for x86)"
      return 1
    fi
  done
  "$wine_loader" --version >/dev/null 2>&1
  # 126: the file is there but the kernel will not execute it. Some hosts run
  # 64-bit user code only (dmesg: "IA-32 emulation off").
  if [ $? -eq 126 ]; then
    wine_unrunnable="this kernel runs no 32-bit program, so $wine_loader cannot start"
    return 2
  fi
  return 0
}

wine_skip() {
  if [ "${CI:-}" = "true" ]; then
    echo "FAIL: $1 cannot run in CI: $2"
    exit 1
  fi
  echo "SKIP: $1: $2"
  exit 77
}

wine_require() {
  wine_runnable
  case $? in
    1) wine_skip "$1" "$wine_unrunnable" ;;
    2) echo "SKIP: $1 NOT RUN: $wine_unrunnable"
       echo "      The $wixl_arch Tessaline.dll was not run in an installer on this machine."
       exit 77 ;;
  esac
}
