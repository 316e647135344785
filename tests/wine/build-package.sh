#!/usr/bin/env bash
# Builds one end-to-end test package: OUT_DIR/NAME.msi from package/ (what
# every package shares: the skeleton product.wxs and the recipe's rows) and
# packages/NAME/ (what this one adds).
#
# Usage: build-package.sh ARCH DLL NAME OUT_DIR
#   ARCH  x86 (a 32-bit package, summary Template Intel;1033, Program Files
#         folder ProgramFilesFolder) or x64 (x64;1033, ProgramFiles64Folder)
#   DLL   the Tessaline.dll of that architecture, stored as Binary row
#         TessalineDll
#
# wixl builds the skeleton; msibuild then imports the Binary, CustomAction
# and InstallExecuteSequence tables and, when the package has rows for them,
# Tessaline, Upgrade, CreateFolder and RemoveFile, plus Property and
# Directory rows. A table NAME.rows of packages/NAME/ is appended to the
# shared rows (CustomAction, InstallExecuteSequence, Property, Directory) or
# to the shared IDT header package/TABLE.table (Tessaline, Upgrade,
# CreateFolder, RemoveFile). packages/NAME/product.txt may set
# ProductCode and ProductVersion ("NAME VALUE" lines; defaults * and 1.0.0).
set -euo pipefail

if [ $# -ne 4 ]; then
  echo "usage: $0 ARCH DLL NAME OUT_DIR" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine-arch.sh
. "$here/wine-arch.sh"
wine_arch "$1"
dll=$(realpath "$2")
name=$3
dir=$4
own=$here/packages/$name
[ -d "$own" ] || { echo "no package $name under $here/packages" >&2; exit 1; }

# Rows of a .rows file without its comment lines (nothing when it is absent).
rows() {
  if [ -f "$1" ]; then grep -v '^#' "$1" || true; fi
}

# product_setting NAME DEFAULT: the value product.txt gives NAME.
product_setting() {
  local value
  value=$(rows "$own/product.txt" | awk -v n="$1" '$1 == n { print $2; exit }')
  echo "${value:-$2}"
}

mkdir -p "$dir/Binary"
dir=$(realpath "$dir")
# A package that failed half-way is not left behind to pass for a built one.
trap 'status=$?; [ $status -eq 0 ] || rm -f "$dir/$name.msi"' EXIT
cp "$here/package/product.wxs" "$here/package/payload.txt" "$dir/"
cp "$dll" "$dir/Binary/TessalineDll.ibd"
cd "$dir"
wixl -a "$wixl_arch" -D ProgramFiles="$program_files_property" -D Win64="$win64_component" \
  -D ProductCode="$(product_setting ProductCode '*')" \
  -D ProductVersion="$(product_setting ProductVersion 1.0.0)" \
  -o "$name.msi" product.wxs 2>wixl.err || { cat wixl.err >&2; exit 1; }

printf 'Name\tData\ns72\tv0\nBinary\tName\nTessalineDll\tTessalineDll.ibd\n' >Binary.idt
{ printf 'Action\tType\tSource\tTarget\tExtendedType\ns72\ti2\tS72\tS255\tI4\nCustomAction\tAction\n'
  rows "$here/package/CustomAction.rows"; rows "$own/CustomAction.rows"; } >CustomAction.idt
tables=(-i Binary.idt -i CustomAction.idt)
# Tables of the skeleton that a package extends: its rows follow wixl's.
for table in InstallExecuteSequence Property Directory; do
  if [ -f "$here/package/$table.rows" ] || [ -f "$own/$table.rows" ]; then
    { msiinfo export "$name.msi" "$table"
      rows "$here/package/$table.rows"; rows "$own/$table.rows"; } >"$table.idt"
    tables+=(-i "$table.idt")
  fi
done
# Tables a package brings whole, under a shared header.
for table in Tessaline Upgrade CreateFolder RemoveFile; do
  if [ -f "$own/$table.rows" ]; then
    { rows "$here/package/$table.table"; rows "$own/$table.rows"; } >"$table.idt"
    tables+=(-i "$table.idt")
  fi
done
# msibuild reads the Binary stream from Binary/ under the current folder.
msibuild "$name.msi" "${tables[@]}" 2>msibuild.err || { cat msibuild.err >&2; exit 1; }
