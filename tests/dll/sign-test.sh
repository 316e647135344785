#!/usr/bin/env bash
# Signs the DLLs and a package as the author's guide says ("Signing"), with a
# throw-away code-signing certificate that openssl makes here:
#  - osslsigncode signs each DLL and `osslsigncode verify`, trusting only
#    that certificate, accepts the signature; a copy with one byte changed
#    after signing is refused;
#  - the demo package built with the signed i686 DLL is signed and verified
#    the same way;
#  - a package holding the signed x86_64 DLL runs in Wine's installer
#    (tests/wine/run-e2e.sh on its `links` package).
# The key never leaves a temporary folder that only its owner can read,
# removed on every way out.
#
# Usage: sign-test.sh WIN32_DLL WIN64_DLL
# Exit status: 0 pass, 1 failure, 77 skipped (a tool missing; with CI=true a
# failure).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ $# -ne 2 ]; then
  echo "usage: $0 WIN32_DLL WIN64_DLL" >&2
  exit 2
fi
for tool in openssl osslsigncode wixl msibuild msiinfo; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    [ "${CI:-}" = true ] && { echo "FAIL: signing test cannot run in CI: $tool not found"; exit 1; }
    echo "SKIP: signing test: $tool not found"
    exit 77
  fi
done
declare -A unsigned=([x86]=$(realpath "$1") [x64]=$(realpath "$2"))
declare -A objdump=([x86]=i686-w64-mingw32-objdump [x64]=x86_64-w64-mingw32-objdump)

umask 077
work=$(mktemp -d "${TMPDIR:-/tmp}/tessaline-sign.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

openssl req -x509 -newkey rsa:3072 -sha256 -nodes -days 1 -subj "/CN=Tessaline signing test" \
  -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
  -keyout key.pem -out cert.pem 2>openssl.err || { cat openssl.err; exit 1; }

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# sign_and_verify IN OUT: signs IN into OUT and verifies OUT against cert.pem.
sign_and_verify() {
  local in=$1 out=$2
  if ! osslsigncode sign -certs cert.pem -key key.pem -n Tessaline -h sha256 \
       -in "$in" -out "$out" >sign.out 2>&1; then
    fail "osslsigncode sign $in: $(tail -3 sign.out)"
    return 1
  fi
  if ! osslsigncode verify -CAfile cert.pem -in "$out" >verify.out 2>&1; then
    fail "osslsigncode verify refuses the freshly signed $out: $(grep -i -m3 'fail\|error\|mismatch' verify.out)"
    return 1
  fi
  echo "signed and verified: $(basename "$(dirname "$out")")/$(basename "$out")"
}

for arch in x86 x64; do
  mkdir -p "$arch"
  sign_and_verify "${unsigned[$arch]}" "$arch/Tessaline.dll" || continue
  # One byte of code changed after signing: the signature must no longer hold.
  cp "$arch/Tessaline.dll" "$arch/tampered.dll"
  code_offset=$((16#$("${objdump[$arch]}" -h "$arch/tampered.dll" | awk '$2 == ".text" { print $6 }') + 16))
  printf '\xcc' | dd of="$arch/tampered.dll" bs=1 seek="$code_offset" conv=notrunc status=none
  if osslsigncode verify -CAfile cert.pem -in "$arch/tampered.dll" >tampered.out 2>&1; then
    fail "$arch: osslsigncode verify accepts a DLL changed after signing"
  fi
done

# The package: the 32-bit demo with the signed 32-bit DLL in its Binary table.
if bash "$here/../../examples/build-demo.sh" x86/Tessaline.dll demo.msi >demo.out 2>&1; then
  mkdir -p package
  sign_and_verify demo.msi package/demo.msi || true
else
  fail "demo package not built: $(tail -3 demo.out)"
fi

# The installer with the signed DLL. When the end-to-end runner takes both
# DLLs, pass x86/Tessaline.dll here too.
status=0
bash "$here/../wine/run-e2e.sh" "$work/x64/Tessaline.dll" links || status=$?
[ "$status" = 77 ] && exit 77
[ "$status" = 0 ] || fail "Wine's installer with the signed DLL (run-e2e.sh exit status $status)"

if [ "$failures" -ne 0 ]; then
  echo "signing test: $failures failure(s)"
  exit 1
fi
echo "signing test: all checks passed"
