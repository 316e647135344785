#!/usr/bin/env bash
# Checks that a release is what its sources make: builds it again from a fresh
# clone of its commit, in a temporary folder, from scratch and with no
# compiler cache (scripts/dist.sh --build), and compares every file with the
# release, and the release with its SHA256SUMS. Names each file that differs.
#
# Usage: verify-release.sh [--commit REV] [--working-tree] [--keep] [DIST]
#   DIST            the release to check (default: dist/ of this tree)
#   --commit REV    build REV (default: the commit DIST's sbom.spdx.json names)
#   --working-tree  build this tree as it stands: its HEAD with the changes not
#                   committed and the new files git does not ignore (the
#                   tests check a tree under change so)
#   --keep          keep the rebuilt release and its sources, and say where
# Exit status: 0 when every file is identical, 1 when a file differs or is
# missing or extra, 2 when the release cannot be rebuilt (usage, no commit).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/toolchain.sh"

usage() {
  echo "usage: $0 [--commit REV] [--working-tree] [--keep] [DIST]" >&2
  exit 2
}
revision= working_tree=false keep=false
while [ $# -gt 0 ]; do
  case $1 in
    --commit) [ $# -ge 2 ] || usage; revision=$2; shift 2 ;;
    --working-tree) working_tree=true; shift ;;
    --keep) keep=true; shift ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ $# -le 1 ] || usage
dist=$(realpath -m "${1:-$root/dist}")
[ -f "$dist/SHA256SUMS" ] || { echo "$0: $dist holds no SHA256SUMS: not a release" >&2; exit 2; }
bill=$dist/sbom.spdx.json

# bill_says WHAT: from the release's bill, "commit" (the commit it names) or
# "tools" ("package version" lines of the toolchain it was built with).
bill_says() {
  [ -f "$bill" ] || return 0
  python3 - "$bill" "$1" <<'EOF'
import json, re, sys
document = json.load(open(sys.argv[1], encoding="utf-8"))
for package in document.get("packages", []):
    if sys.argv[2] == "commit" and package.get("SPDXID") == "SPDXRef-Package-Tessaline":
        match = re.match(r"built from commit ([0-9a-f]+)", package.get("sourceInfo", ""))
        print(match.group(1) if match else "")
    if sys.argv[2] == "tools" and package.get("SPDXID", "").startswith("SPDXRef-BuildTool-"):
        print(package["name"], package["versionInfo"])
EOF
}

failures=0
echo "== verify-release: the sums of $dist/SHA256SUMS"
if ! (cd "$dist" && sha256sum --quiet -c SHA256SUMS); then
  echo "DIFFERS: a file of $dist does not match its sum in SHA256SUMS (named above)"
  failures=$((failures + 1))
fi

if $working_tree; then
  revision=HEAD
elif [ -z "$revision" ]; then
  revision=$(bill_says commit)
  [ -n "$revision" ] || { echo "$0: $bill names no commit: give --commit" >&2; exit 2; }
  if grep -q '"built from commit [0-9a-f]* and changes not committed"' "$bill"; then
    echo "verify-release: the release was built from commit $revision with changes not committed: it" \
         "cannot be built again from the commit alone"
  fi
fi
commit=$(git -C "$root" rev-parse --verify --quiet "$revision^{commit}") ||
  { echo "$0: no commit $revision in $root (fetch it first)" >&2; exit 2; }

differences=$( (while read -r package version; do
                  installed=$(installed_version "$package")
                  [ "$installed" = "$version" ] ||
                    echo "  $package: $version in the release, ${installed:-not installed} here"
                done) < <(bill_says tools))
if [ -n "$differences" ]; then
  echo "verify-release: this toolchain is not the one the release was built with; expect other bytes:"
  echo "$differences"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tessaline-verify.XXXXXX")
if $keep; then
  trap 'echo "verify-release: kept the sources and the rebuilt release in $work"' EXIT
else
  trap 'rm -rf "$work"' EXIT
fi
echo "== verify-release: a fresh clone of $commit in $work/src"
if $working_tree; then
  bash "$root/scripts/clone-tree.sh" "$work/src" --working-tree
else
  bash "$root/scripts/clone-tree.sh" "$work/src" --commit "$commit"
fi

echo "== verify-release: building the release from scratch"
# Nothing of the caller's build reaches this one: no compiler cache, no dates.
if ! (cd "$work/src" &&
      env -u SOURCE_DATE_EPOCH -u TESSALINE_COMMIT -u CMAKE_CXX_COMPILER_LAUNCHER \
          -u CMAKE_C_COMPILER_LAUNCHER CCACHE_DISABLE=1 \
          bash scripts/dist.sh --build "$work/dist") >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log"
  echo "$0: the release could not be built again (whole log: $work/build.log with --keep)" >&2
  exit 2
fi

echo "== verify-release: comparing $dist with the rebuilt release"
list() { (cd "$1" && find . -type f -printf '%P\n' | LC_ALL=C sort); }
while read -r name; do
  if [ ! -f "$work/dist/$name" ]; then
    echo "EXTRA: $name is in the release but the sources do not make it"
    failures=$((failures + 1))
  elif [ ! -f "$dist/$name" ]; then
    echo "MISSING: $name is made by the sources but not in the release"
    failures=$((failures + 1))
  elif ! cmp -s "$dist/$name" "$work/dist/$name"; then
    echo "DIFFERS: $name ($(cmp -l "$dist/$name" "$work/dist/$name" 2>/dev/null | wc -l) bytes differ," \
         "$(stat -c %s "$dist/$name") bytes in the release, $(stat -c %s "$work/dist/$name") rebuilt)"
    failures=$((failures + 1))
  fi
done < <(LC_ALL=C sort -u <(list "$dist") <(list "$work/dist"))

if [ "$failures" -ne 0 ]; then
  echo "verify-release: $dist is NOT what commit $commit makes ($failures findings above)"
  exit 1
fi
echo "verify-release: all $(list "$dist" | wc -l) files of $dist are identical to those commit $commit makes"
