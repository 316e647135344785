#!/usr/bin/env bash
# Both DLLs and tessaline.exe, and their debug files, are the same bytes from
# two fresh clones at different paths built at different times: each clone
# builds Tessaline.dll with the win32 and win64 presets (and tessaline.exe
# with win64), from scratch and with no compiler cache
# (a cache would hand the second build the first one's objects), and the two
# builds are compared byte for byte.
# Usage: reproducible-dlls.sh [--commit REV]
#   REV: the commit to build (default: this tree as it stands, changes too)
# Exit status: 0 pass, 1 failure, 77 skipped (no MinGW-w64; a failure with
# CI=true).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/support/script-test.sh"
require_tools "reproducible DLLs" git cmake ninja i686-w64-mingw32-g++-posix x86_64-w64-mingw32-g++-posix
make_work_dir tessaline-reproducible

source_choice=(--working-tree)
[ "${1:-}" = --commit ] && source_choice=(--commit "$2")

# Paths of other lengths, one with a space: nothing of a path may show.
clones=("$work/a/src" "$work/the second clone/src")
start=$SECONDS
for clone in "${clones[@]}"; do
  mkdir -p "$(dirname "$clone")"
  bash "$root/scripts/clone-tree.sh" "$clone" "${source_choice[@]}" || { echo "FAIL: cloning"; exit 1; }
  for preset in win32 win64; do
    targets=(Tessaline)
    [ "$preset" = win64 ] && targets+=(tessaline)
    if ! (cd "$clone" &&
          env -u CMAKE_CXX_COMPILER_LAUNCHER -u CMAKE_C_COMPILER_LAUNCHER CCACHE_DISABLE=1 \
            cmake --preset "$preset" &&
          cmake --build --preset "$preset" --target "${targets[@]}") >"$work/build.log" 2>&1; then
      tail -n 30 "$work/build.log"
      echo "FAIL: building $preset in $clone"
      exit 1
    fi
  done
  # The second build starts at another second than the first.
  sleep 1
done

for built in win32/module/Tessaline.dll win64/module/Tessaline.dll \
             win64/tools/tessaline/tessaline.exe; do
  for file in "$built" "$built.debug"; do
    first="${clones[0]}/build/$file"
    second="${clones[1]}/build/$file"
    if cmp -s "$first" "$second"; then
      echo "same: $file ($(stat -c %s "$first") bytes)"
    else
      fail "$file differs between the clones: $(cmp -l "$first" "$second" 2>/dev/null | wc -l)" \
           "bytes, the first at $(cmp "$first" "$second" | sed 's/.*differ: //')"
    fi
  done
done
echo "reproducible DLLs: two clones built in $((SECONDS - start)) s"
[ "$failures" -eq 0 ]
