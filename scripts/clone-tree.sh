#!/usr/bin/env bash
# Makes a fresh clone of this repository in DEST, checked out at a commit:
# what someone who cloned the project would build, with nothing of this
# tree's build folders, dist/ or ignored files.
#
# Usage: clone-tree.sh DEST (--commit REV | --working-tree)
#   --commit REV     the commit REV, detached
#   --working-tree   this tree as it stands: its HEAD, with the changes not
#                    committed and the new files git does not ignore on top
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  echo "usage: $0 DEST (--commit REV | --working-tree)" >&2
  exit 2
}
[ $# -ge 2 ] || usage
dest=$1
case $2 in
  --commit) [ $# -eq 3 ] || usage; revision=$3 ;;
  --working-tree) [ $# -eq 2 ] || usage; revision=HEAD ;;
  *) usage ;;
esac
commit=$(git -C "$root" rev-parse --verify --quiet "$revision^{commit}") ||
  { echo "$0: no commit $revision in $root" >&2; exit 2; }

git clone --quiet --no-checkout "$root" "$dest"
git -C "$dest" checkout --quiet --detach "$commit"
if [ "$2" = --working-tree ]; then
  changes=$(mktemp "${TMPDIR:-/tmp}/tessaline-changes.XXXXXX")
  trap 'rm -f "$changes"' EXIT
  git -C "$root" diff --binary HEAD >"$changes"
  if [ -s "$changes" ]; then git -C "$dest" apply --binary "$changes"; fi
  (cd "$root" && git ls-files -z --others --exclude-standard | tar --null -T - -cf -) | tar -xf - -C "$dest"
fi
