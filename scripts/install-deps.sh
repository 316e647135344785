#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent; run as root.
# Then names the packages of the toolchain README.md records for a release's
# bytes (its table "Toolchain") that are installed at another version: such
# a machine builds and tests as well, but its release has other bytes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/toolchain.sh"

packages=(
  build-essential cmake ninja-build pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64
  libmsi-dev libgcab-dev libglib2.0-dev libpugixml-dev
  wine64 wine32:i386 wixl msitools
  osslsigncode openssl python3 python3-jsonschema time
  clang libclang-rt-14-dev clang-format
)

# wine32:i386 (Wine's 32-bit loader, which runs the 32-bit installer and so
# the product DLL) comes from the i386 architecture.
foreign_i386=true
dpkg --print-foreign-architectures | grep -qx i386 || foreign_i386=false

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ] && $foreign_i386; then
  echo "install-deps: all packages present"
else
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: missing packages (${missing[*]}); run as root" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  $foreign_i386 || dpkg --add-architecture i386
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

differences=$(toolchain_differences)
if [ -n "$differences" ]; then
  echo "install-deps: this toolchain is not the one README.md records for a release's bytes:" >&2
  echo "$differences" >&2
  echo "install-deps: builds and tests work; a release built here has other bytes than one built with it" >&2
fi
