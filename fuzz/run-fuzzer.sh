#!/usr/bin/env bash
# Runs one fuzzer for FUZZ_SECONDS (default 60) from its seed corpus and prints
# how many inputs it tried. New inputs go to a corpus in the build directory
# (the working directory); the seeds in the tree stay as they are. A crash,
# leak or timeout fails the test, its input kept in artifacts/.
#   run-fuzzer.sh NAME FUZZER SEEDS
set -euo pipefail
name=$1 fuzzer=$2 seeds=$3
seconds=${FUZZ_SECONDS:-60}
work=corpus/$name
log=$name.log
mkdir -p "$work" artifacts
status=0
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="artifacts/$name-" "$work" "$seeds" >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 60 "$log" >&2
  echo "fuzz_$name failed (exit $status); its input is in $(pwd)/artifacts/" >&2
  exit 1
fi
runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' || echo '?')
took=$(grep -Eo 'Done [0-9]+ runs in [0-9]+ second' "$log" | grep -Eo 'in [0-9]+' | grep -Eo '[0-9]+' || echo '?')
echo "fuzz_$name: $runs executions in ${took}s"
