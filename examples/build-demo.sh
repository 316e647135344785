#!/usr/bin/env bash
# Builds the Tessaline demo package, as a package author would: any tool
# builds the product (here wixl, from demo.wxs: the directories, the two
# files, the feature and the standard sequences), then `tessaline add` adds
# the DLL, the custom actions, their sequence rows and the links of
# links.csv.
#
# Usage: build-demo.sh DLL OUT.msi
#   DLL      Tessaline.dll to embed (the 32-bit one: the package is 32-bit;
#            tessaline-sim never loads it, so any file does for a simulation)
#   OUT.msi  the package to write
# The tessaline command is $TESSALINE, else bin/tessaline beside examples/
# (an unpacked dist/), else dist/bin/tessaline, else the one in build/linux.
# Needs wixl (Debian: wixl).
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 DLL OUT.msi" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
dll=$(realpath "$1")
out=$(realpath -m "$2")
command -v wixl >/dev/null 2>&1 || { echo "$0: wixl not found" >&2; exit 1; }
tessaline=${TESSALINE:-}
if [ -z "$tessaline" ]; then
  for candidate in "$root/bin/tessaline" "$root/dist/bin/tessaline" \
                   "$root/build/linux/tools/tessaline/tessaline"; do
    if [ -x "$candidate" ]; then tessaline=$candidate; break; fi
  done
fi
[ -n "$tessaline" ] || { echo "$0: tessaline not found: build the linux preset first" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tessaline-demo.XXXXXX")
trap 'rm -rf "$work"' EXIT

cp "$here/demo.wxs" "$here/readme.txt" "$here/app.txt" "$work/"
(cd "$work" && wixl -a x86 -o demo.msi demo.wxs)
"$tessaline" add "$work/demo.msi" --links "$here/links.csv" --dll "$dll" >/dev/null
"$tessaline" check "$work/demo.msi" >/dev/null || { "$tessaline" check "$work/demo.msi" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
mv "$work/demo.msi" "$out"
