#!/usr/bin/env bash
# The main job on a fresh machine: installs what is needed, builds the Linux
# library, tools and tests and both DLLs, collects the product in dist/
#   dist/x86/Tessaline.dll   the 32-bit DLL (the product)
#   dist/x64/Tessaline.dll   its x86_64 twin, for 64-bit packages
#   dist/bin/tessaline       the authoring command: add, check, list
#   dist/bin/tessaline-sim   the simulator
#   dist/demo.msi            the demo package, made with dist/bin/tessaline
# and runs the demo through tessaline-sim on a temporary drive.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

mkdir -p dist/x86 dist/x64 dist/bin
cp build/win32/module/Tessaline.dll dist/x86/Tessaline.dll
cp build/win64/module/Tessaline.dll dist/x64/Tessaline.dll
# tessaline add finds the DLLs from here: ../x86 and ../x64.
cp build/linux/tools/tessaline/tessaline build/linux/tools/tessaline-sim/tessaline-sim dist/bin/
TESSALINE=dist/bin/tessaline bash examples/build-demo.sh dist/x86/Tessaline.dll dist/demo.msi
echo "dist/: $(cd dist && find . -type f | sort | tr '\n' ' ')"

bash scripts/demo.sh --sim dist/bin/tessaline-sim --msi dist/demo.msi
