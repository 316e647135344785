#!/usr/bin/env bash
# Runs every test: builds all presets; runs the Linux suite (unit, action,
# simulator, DLL and Wine end-to-end tests, and the release's: the DLLs built
# in two clones and compared, a second clean build of dist/ compared with the
# first, the bill of materials); then the robustness run: the
# suite and the fault sweep under AddressSanitizer and UndefinedBehaviorSanitizer,
# and every fuzzer for a bounded time (SKIP_ROBUSTNESS=1 leaves it out).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
ctest --preset linux -j2
if [ "${SKIP_ROBUSTNESS:-0}" != 1 ]; then
  bash scripts/robustness.sh
fi
