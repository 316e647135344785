#!/usr/bin/env bash
# Collects the product from the build folders (scripts/build.sh makes them)
# into dist/, or into the folder given, starting from an empty one:
#   x86/Tessaline.dll, x64/Tessaline.dll    the DLLs, each with its .debug file
#   bin/tessaline, bin/tessaline-sim        the authoring command and the simulator (Linux)
#   demo.msi                                the demo package
#   examples/, scripts/demo.sh              its sources and the demo, which run from dist/ too
#   LICENSE, THIRD-PARTY-NOTICES.txt, bin/THIRD-PARTY-NOTICES.txt
#   SHA256SUMS                              of every other file, written last
# README.md's table of dist/ names the same files (tests/dist checks that).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(realpath -m "${1:-$root/dist}")

# Only a folder this script made is emptied (or the source tree's own dist/).
if [ -d "$dist" ] && [ "$dist" != "$root/dist" ] && [ -n "$(ls -A "$dist")" ] &&
   [ ! -f "$dist/SHA256SUMS" ]; then
  echo "$0: $dist is not empty and holds no SHA256SUMS: not a dist folder to replace" >&2
  exit 1
fi
rm -rf "$dist"
mkdir -p "$dist/x86" "$dist/x64" "$dist/bin"
for pair in win32:x86 win64:x64; do
  cp "$root/build/${pair%%:*}/module/Tessaline.dll" "$root/build/${pair%%:*}/module/Tessaline.dll.debug" \
     "$dist/${pair##*:}/"
done
# tessaline add finds the DLLs from bin/: ../x86 and ../x64.
install -m 0755 -s "$root/build/linux/tools/tessaline/tessaline" \
  "$root/build/linux/tools/tessaline-sim/tessaline-sim" "$dist/bin/"
TESSALINE=$dist/bin/tessaline bash "$root/examples/build-demo.sh" "$dist/x86/Tessaline.dll" "$dist/demo.msi"
mkdir -p "$dist/examples" "$dist/scripts"
cp "$root"/examples/{build-demo.sh,demo.wxs,links.csv,readme.txt,app.txt} "$dist/examples/"
cp "$root"/examples/{Binary.idt,CustomAction.idt,Tessaline.idt,_Validation.idt} "$dist/examples/"
cp "$root/examples/InstallExecuteSequence.rows" "$dist/examples/"
cp "$root/scripts/demo.sh" "$dist/scripts/"
cp "$root/LICENSE" "$root/THIRD-PARTY-NOTICES.txt" "$dist/"
cp "$root/tools/THIRD-PARTY-NOTICES.txt" "$dist/bin/"

# Paths relative to dist/, so that `sha256sum -c SHA256SUMS` works there.
(cd "$dist" && find . -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort |
   xargs -d '\n' sha256sum >SHA256SUMS)
echo "$dist: $(cd "$dist" && find . -type f -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')"
