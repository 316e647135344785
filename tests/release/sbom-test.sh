#!/usr/bin/env bash
# The bill of materials scripts/dist.sh writes (dist/sbom.spdx.json) is valid
# SPDX 2.3 and names what the links really took (check-sbom.py), and that
# check names each fault of a spoilt bill (sbom-selftest.py).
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
"$python" "$here/sbom-selftest.py" "$work/dist" "$root" || fail "the check missed a spoilt bill"
[ "$failures" -eq 0 ]
