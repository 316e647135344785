#!/usr/bin/env bash
# The Tessaline demo, run through tessaline-sim on a temporary drive C:.
#
# Usage: scripts/demo.sh [--sim PATH] [--dll PATH] [--msi PATH]
#   --sim  tessaline-sim (default: bin/tessaline-sim of an unpacked dist/, else
#          build/linux/tools/tessaline-sim/tessaline-sim)
#   --msi  the demo package (default: built now by examples/build-demo.sh)
#   --dll  the DLL to build it with (default: the first of x86/Tessaline.dll of
#          an unpacked dist/, dist/x86/Tessaline.dll, dist/Tessaline.dll,
#          build/win32/module/Tessaline.dll)
# It runs the same from the source tree and from an unpacked dist/, which
# holds scripts/ and examples/ beside bin/ and x86/.
#
# tessaline-sim lays out and removes the package's own files (InstallFiles,
# RemoveFiles) in their places among the Tessaline actions. Steps:
#   1. install: the files are laid out, then the links are made;
#   2. an update from outside the package replaces App 1.2 by App 1.3 (and an
#      excluded beta appears), then repair: the repair lays out the package's
#      missing App 1.2 again, and "current" keeps pointing at it;
#   3. App 1.2 goes again, and a repair that reinstalls no file
#      (REINSTALLMODE=mus): "current" is re-targeted at App 1.3;
#   4. uninstall: the package's files go, then both links (RemoveLinks looks
#      at the target the table names, App 1.2, which is gone); App 1.3 and the
#      beta were never the package's: they stay.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

sim=$root/build/linux/tools/tessaline-sim/tessaline-sim
[ -x "$root/bin/tessaline-sim" ] && sim=$root/bin/tessaline-sim
dll=
msi=
while [ $# -gt 0 ]; do
  case $1 in
    --sim) sim=$2; shift 2 ;;
    --dll) dll=$2; shift 2 ;;
    --msi) msi=$2; shift 2 ;;
    *) echo "usage: $0 [--sim PATH] [--dll PATH] [--msi PATH]" >&2; exit 2 ;;
  esac
done
[ -x "$sim" ] || { echo "$0: $sim not found: build the linux preset first" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tessaline-demo-run.XXXXXX")
trap 'rm -rf "$work"' EXIT

if [ -z "$msi" ]; then
  if [ -z "$dll" ]; then
    for candidate in "$root/x86/Tessaline.dll" "$root/dist/x86/Tessaline.dll" \
                     "$root/dist/Tessaline.dll" "$root/build/win32/module/Tessaline.dll"; do
      if [ -f "$candidate" ]; then dll=$candidate; break; fi
    done
  fi
  [ -n "$dll" ] || { echo "$0: no Tessaline.dll found: give --dll or --msi" >&2; exit 1; }
  msi=$work/tessaline-demo.msi
  bash "$root/examples/build-demo.sh" "$dll" "$msi"
fi

drive=$work/C
product="$drive/Program Files (x86)/Tessaline Demo"
mkdir -p "$drive"

step() { printf '\n=== %s\n' "$*"; }

# run ARGS...: the simulator on the package, its log and summary indented.
run() {
  echo "\$ tessaline-sim --drive C=<drive> $* tessaline-demo.msi"
  "$sim" --drive "C=$drive" "$@" "$msi" 2>&1 | tr -d '\r' | sed 's/^/    /'
}

# The drive as Windows paths: directories end with "\", links show their target.
tree() {
  echo "Drive C: now holds:"
  (cd "$drive" && find . -mindepth 1 | LC_ALL=C sort) | while IFS= read -r path; do
    local shown="C:${path#.}" target
    shown=${shown//\//\\}
    if [ -L "$drive/$path" ]; then
      target=$(readlink -f "$drive/$path" 2>/dev/null || readlink "$drive/$path")
      target="C:${target#"$(realpath "$drive")"}"
      [ -e "$drive/$path" ] || target="$target (missing)"
      echo "    $shown -> ${target//\//\\}"
    elif [ -d "$drive/$path" ]; then
      echo "    $shown\\"
    else
      echo "    $shown"
    fi
  done
}

step "1. Install: InstallFiles lays out the product's files, then the links are made"
tree
run
tree

step "2. An update from outside the package replaces App 1.2 by App 1.3, an excluded beta appears; repair"
mv "$product/Apps/App 1.2" "$product/Apps/App 1.3"
sed -i 's/1\.2/1.3/' "$product/Apps/App 1.3/app.txt"
mkdir "$product/Apps/App 2.0 beta"
run --repair
tree
echo "The repair laid out the package's missing App 1.2 again: \"current\" points at it still."

step "3. App 1.2 goes again; a repair that reinstalls no file (REINSTALLMODE=mus)"
rm -r "$product/Apps/App 1.2"
run --repair --property REINSTALLMODE=mus
tree

step "4. Uninstall: RemoveFiles takes the package's files, then RemoveLinks the links"
run --uninstall
tree
echo "Both links are gone: RemoveLinks looks at the target the table names (App 1.2),"
echo "which is gone. App 1.3 and the beta were never the package's: they stay."
