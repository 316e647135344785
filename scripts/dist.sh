#!/usr/bin/env bash
# Collects the product from the build folders (scripts/build.sh makes them)
# into dist/, or into the folder given, starting from an empty one:
#   x86/Tessaline.dll, x64/Tessaline.dll    the DLLs, each with its .debug file
#   bin/tessaline, bin/tessaline-sim        the authoring command and the simulator (Linux)
#   win/tessaline.exe                       the authoring command for Windows (x64), with its
#                                           .debug file and win/THIRD-PARTY-NOTICES.txt
#   demo.msi                                the demo package
#   examples/, scripts/demo.sh              its sources and the demo, which run from dist/ too
#   LICENSE, THIRD-PARTY-NOTICES.txt, bin/THIRD-PARTY-NOTICES.txt
#   sbom.spdx.json                          the bill of materials (scripts/sbom.py)
#   SHA256SUMS                              of every other file, written last
# README.md's table of dist/ names the same files (tests/dist checks that).
#
# Usage: dist.sh [--build] [DIR]
#   --build  first builds what the release ships (release_targets below), in
#            the presets' build folders; without it they must be built already
#
# The same commit gives the same bytes from any clean clone on the toolchain
# README.md names (scripts/verify-release.sh checks a release so): the dates
# the demo package and the bill carry are SOURCE_DATE_EPOCH, by default the
# commit's time. A tree that is no git clone needs SOURCE_DATE_EPOCH and
# TESSALINE_COMMIT (the commit it holds) set.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/toolchain.sh"

# What each preset builds for the release (all: everything the preset builds).
release_targets=(linux:tessaline linux:tessaline-sim win32:all win64:all)

build=false
if [ "${1:-}" = --build ]; then
  build=true
  shift
fi
dist=$(realpath -m "${1:-$root/dist}")

if $build; then
  for preset in linux win32 win64; do
    targets=()
    for entry in "${release_targets[@]}"; do
      [ "${entry%%:*}" = "$preset" ] && targets+=("${entry#*:}")
    done
    (cd "$root" && cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" --target "${targets[@]}")
  done
fi

# The commit, and what it holds besides.
commit=${TESSALINE_COMMIT:-$(git -C "$root" rev-parse HEAD 2>/dev/null || true)}
[ -n "$commit" ] || { echo "$0: $root is no git clone: set TESSALINE_COMMIT and SOURCE_DATE_EPOCH" >&2; exit 1; }
if [ -z "${TESSALINE_COMMIT:-}" ] && [ -n "$(git -C "$root" status --porcelain)" ]; then
  commit="$commit and changes not committed"
fi
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null) ||
    { echo "$0: $root is no git clone: set SOURCE_DATE_EPOCH" >&2; exit 1; }
fi
export SOURCE_DATE_EPOCH

# Only a folder this script made is emptied (or the source tree's own dist/).
if [ -d "$dist" ] && [ "$dist" != "$root/dist" ] && [ -n "$(ls -A "$dist")" ] &&
   [ ! -f "$dist/SHA256SUMS" ]; then
  echo "$0: $dist is not empty and holds no SHA256SUMS: not a dist folder to replace" >&2
  exit 1
fi
rm -rf "$dist"
mkdir -p "$dist/x86" "$dist/x64" "$dist/bin" "$dist/win"

# ship BUILT FOLDER [install options]: a binary of the build into dist/FOLDER,
# noted with the file it came from (the bill reads the link map beside it).
shipped=$(mktemp "${TMPDIR:-/tmp}/tessaline-shipped.XXXXXX")
trap 'rm -f "$shipped"' EXIT
ship() {
  local built=$1 folder=$2
  shift 2
  install -m 0755 "$@" "$built" "$dist/$folder/"
  printf '%s\t%s\n' "$folder/$(basename "$built")" "$built" >>"$shipped"
}

for pair in win32:x86 win64:x64; do
  ship "$root/build/${pair%%:*}/module/Tessaline.dll" "${pair##*:}"
  cp "$root/build/${pair%%:*}/module/Tessaline.dll.debug" "$dist/${pair##*:}/"
done
# tessaline add finds the DLLs from bin/: ../x86 and ../x64.
ship "$root/build/linux/tools/tessaline/tessaline" bin -s
ship "$root/build/linux/tools/tessaline-sim/tessaline-sim" bin -s
# tessaline.exe finds the DLLs from win/ as bin/tessaline does.
ship "$root/build/win64/tools/tessaline/tessaline.exe" win
cp "$root/build/win64/tools/tessaline/tessaline.exe.debug" "$dist/win/"
cp "$root/tools/tessaline/THIRD-PARTY-NOTICES-windows.txt" "$dist/win/THIRD-PARTY-NOTICES.txt"
TESSALINE=$dist/bin/tessaline bash "$root/examples/build-demo.sh" "$dist/x86/Tessaline.dll" "$dist/demo.msi"
mkdir -p "$dist/examples" "$dist/scripts"
cp "$root"/examples/{build-demo.sh,demo.wxs,links.csv,readme.txt,app.txt} "$dist/examples/"
cp "$root"/examples/{Binary.idt,CustomAction.idt,Tessaline.idt,_Validation.idt} "$dist/examples/"
cp "$root/examples/InstallExecuteSequence.rows" "$dist/examples/"
cp "$root/scripts/demo.sh" "$dist/scripts/"
cp "$root/LICENSE" "$root/THIRD-PARTY-NOTICES.txt" "$dist/"
cp "$root/tools/THIRD-PARTY-NOTICES.txt" "$dist/bin/"

build_tools=()
while read -r package _; do build_tools+=(--build-tool "$package"); done < <(toolchain_recorded)
python3 "$root/scripts/sbom.py" --dist "$dist" --shipped "$shipped" --source-root "$root" \
  --output "$dist/sbom.spdx.json" \
  --version "$(sed -n 's/^project(Tessaline VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")" \
  --copyright "$(grep -m1 '^Copyright ' "$root/LICENSE")" \
  --commit "$commit" --epoch "$SOURCE_DATE_EPOCH" "${build_tools[@]}"

# Paths relative to dist/, so that `sha256sum -c SHA256SUMS` works there.
(cd "$dist" && find . -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort |
   xargs -d '\n' sha256sum >SHA256SUMS)
echo "$dist: $(cd "$dist" && find . -type f -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')"
differences=$(toolchain_differences)
if [ -n "$differences" ]; then
  echo "$0: built with a toolchain other than README.md's (the bytes may differ from a release built with it):" >&2
  echo "$differences" >&2
fi
