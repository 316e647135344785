#!/usr/bin/env bash
# The main job on a fresh machine: installs what is needed, builds the Linux
# library, tools and tests and both DLLs, collects the product in dist/
# (scripts/dist.sh: the two DLLs with their debug files, the authoring command
# tessaline and the simulator, the demo package made with that tessaline, the
# licence and notices, the bill of materials, and SHA256SUMS of them all), and
# runs the demo through tessaline-sim on a temporary drive.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
bash scripts/dist.sh

bash scripts/demo.sh --sim dist/bin/tessaline-sim --msi dist/demo.msi
