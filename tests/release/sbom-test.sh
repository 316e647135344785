#!/usr/bin/env bash
# The bill of materials scripts/dist.sh writes (dist/sbom.spdx.json) is valid
# SPDX 2.3 and names what the links really took (check-sbom.py), it records
# README.md's toolchain, and its check names each fault of a spoilt bill
# (sbom-selftest.py).
# Exit status: 0 pass, 1 failure, 77 skipped (no wixl or msibuild for the
# demo package, no python3-jsonschema; a failure with CI=true).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$root/tests/support/script-test.sh"
require_tools "bill of materials check" wixl msibuild msiinfo python3 readelf dpkg-query \
  x86_64-w64-mingw32-nm
python=
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import jsonschema' 2>/dev/null; then python=$candidate; break; fi
done
if [ -z "$python" ]; then
  [ "${CI:-}" = true ] && { echo "FAIL: python3-jsonschema is not installed"; exit 1; }
  echo "SKIP: bill of materials check: python3-jsonschema is not installed"
  exit 77
fi
make_work_dir tessaline-sbom

bash "$root/scripts/dist.sh" "$work/dist" >"$work/dist.out" 2>&1 || { cat "$work/dist.out"; exit 1; }
"$python" "$here/check-sbom.py" "$work/dist" "$root" || fail "the bill of materials"
# The toolchain it records is README.md's.
source "$root/scripts/toolchain.sh"
recorded=$(toolchain_recorded | cut -d' ' -f1 | LC_ALL=C sort)
in_bill=$("$python" -c 'import json, sys
for p in json.load(open(sys.argv[1]))["packages"]:
    if p["SPDXID"].startswith("SPDXRef-BuildTool-"): print(p["name"])' "$work/dist/sbom.spdx.json" | LC_ALL=C sort)
[ -n "$recorded" ] || fail "README.md's table \"Toolchain\" names no package"
[ "$recorded" = "$in_bill" ] ||
  fail "the bill's build tools are not README.md's toolchain: $(diff <(echo "$recorded") <(echo "$in_bill") | grep '^[<>]' | tr '\n' ' ')"
"$python" "$here/sbom-selftest.py" "$work/dist" "$root" || fail "the check missed a spoilt bill"
[ "$failures" -eq 0 ]
