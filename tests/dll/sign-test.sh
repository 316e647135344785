#!/usr/bin/env bash
# Signs the DLLs and a package as the author's guide says ("Signing"), with a
# throw-away code-signing certificate that openssl makes here:
#  - osslsigncode signs each DLL and `osslsigncode verify`, trusting only
#    that certificate, accepts the signature; a copy with one byte changed
#    after signing is refused;
#  - the demo package built with the signed i686 DLL is signed and verified
#    the same way;
#  - a package holding each signed DLL runs in Wine's installer of its
#    architecture (tests/wine/run-e2e.sh on its `links` package).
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
source "$here/../support/script-test.sh"
require_tools "signing test" openssl osslsigncode wixl msibuild msiinfo
declare -A unsigned=([x86]=$(realpath "$1") [x64]=$(realpath "$2"))
declare -A objdump=([x86]=i686-w64-mingw32-objdump [x64]=x86_64-w64-mingw32-objdump)

umask 077
make_work_dir tessaline-sign
cd "$work"

openssl req -x509 -newkey rsa:3072 -sha256 -nodes -days 1 -subj "/CN=Tessaline signing test" \
  -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
  -keyout key.pem -out cert.pem 2>openssl.err || { cat openssl.err; exit 1; }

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

# The installer with each signed DLL. A run that cannot happen says why
# (exit 77; with CI=true only for a kernel that runs no 32-bit program).
ran=0
for arch in x86 x64; do
  status=0
  bash "$here/../wine/run-e2e.sh" "$arch" "$work/$arch/Tessaline.dll" links || status=$?
  case $status in
    0) ran=$((ran + 1)) ;;
    77) ;;
    *) fail "Wine's installer with the signed $arch DLL (run-e2e.sh exit status $status)" ;;
  esac
done
[ "$ran" -eq 0 ] && [ "$failures" -eq 0 ] && exit 77

if [ "$failures" -ne 0 ]; then
  echo "signing test: $failures failure(s)"
  exit 1
fi
echo "signing test: all checks passed"
