#!/usr/bin/env bash
# Configures and builds the three presets: linux (library, stand-ins, tests),
# win32 and win64 (Tessaline.dll; win64 also tessaline.exe).
set -euo pipefail
cd "$(dirname "$0")/.."
for preset in linux win32 win64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
