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
# Needs wixl and msibuild (Debian: wixl, msitools) and python3.
#
# The same inputs give the same package, byte for byte: the product code and
# the package code are derived from the inputs (this folder's files, the DLL
# and the tessaline command), not drawn at random, and the dates wixl writes
# (the summary's creation and save times, the cabinet's file dates) are
# SOURCE_DATE_EPOCH when it is set (scripts/dist.sh sets the commit's time),
# else the time of the build.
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

command -v msibuild >/dev/null 2>&1 || { echo "$0: msibuild not found" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tessaline-demo.XXXXXX")
trap 'rm -rf "$work"' EXIT

# wixl and msibuild write local times: the same dates in every time zone.
export TZ=UTC
epoch=${SOURCE_DATE_EPOCH:-$(date +%s)}

# guid NAME: a GUID named NAME within this package's inputs (a name-based
# UUID, RFC 4122 version 5), in capitals as the installer writes them.
inputs=$(cat "$here/demo.wxs" "$here/readme.txt" "$here/app.txt" "$here/links.csv" "$dll" \
           "$tessaline" | sha256sum | cut -d' ' -f1)
guid() {
  python3 -c 'import sys, uuid
namespace = uuid.UUID("6be463f8-aa81-48ad-838b-7433a936d0c8")  # the Tessaline demo package
print(str(uuid.uuid5(namespace, sys.argv[1])).upper())' "$1:$inputs"
}

# demo.wxs asks wixl for a new product code (Id="*"): this copy names one.
sed "s/<Product Id=\"\*\"/<Product Id=\"$(guid ProductCode)\"/" "$here/demo.wxs" >"$work/demo.wxs"
grep -q "<Product Id=\"$(guid ProductCode)\"" "$work/demo.wxs" ||
  { echo "$0: demo.wxs has no <Product Id=\"*\"> to name the product code in" >&2; exit 1; }
cp "$here/readme.txt" "$here/app.txt" "$work/"
touch -d "@$epoch" "$work/readme.txt" "$work/app.txt"
(cd "$work" && wixl -a x86 -o demo.msi demo.wxs)

# The summary information as wixl wrote it, with the package code (revision
# number, property 9) and the creation and save times (12, 13) replaced.
msiinfo export "$work/demo.msi" _SummaryInformation |
  awk -F'\t' -v OFS='\t' -v code="{$(guid PackageCode)}" -v saved="$(date -d "@$epoch" '+%Y/%m/%d %H:%M:%S')" \
    '$1 == 9 { $2 = code } $1 == 12 || $1 == 13 { $2 = saved } { print }' >"$work/_SummaryInformation.idt"
msibuild "$work/demo.msi" -i "$work/_SummaryInformation.idt"

"$tessaline" add "$work/demo.msi" --links "$here/links.csv" --dll "$dll" >/dev/null
"$tessaline" check "$work/demo.msi" >/dev/null || { "$tessaline" check "$work/demo.msi" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
mv "$work/demo.msi" "$out"
