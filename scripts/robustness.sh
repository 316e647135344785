#!/usr/bin/env bash
# Robustness: the whole test suite under AddressSanitizer (leak checks on) and
# UndefinedBehaviorSanitizer (preset linux-asan), the fault sweep under them
# with its tallies shown, then every fuzzer for a bounded time from its seed
# corpus (fuzz/corpus/<name>/). Fails on any failing test, sanitizer report,
# fuzzer crash, leak or timeout.
#   FUZZ_SECONDS=60      time per fuzzer
#   SKIP_ASAN=1          only the fuzzers
#   SKIP_FUZZ=1          only the sanitized suite
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=2
fuzz_seconds=${FUZZ_SECONDS:-60}

export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/robustness/lsan.supp:print_suppressions=0

if [ "${SKIP_ASAN:-0}" != 1 ]; then
  echo "== robustness: test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
  cmake --preset linux-asan >/dev/null
  cmake --build --preset linux-asan -j "$jobs"
  # The sweep runs on its own below, where its tallies can be seen. The Wine
  # end-to-end tests and the signed DLLs' run in them run no Linux code, so
  # the suite has run them already.
  ctest --preset linux-asan -j "$jobs" -E 'FaultSweep\.|wine_end_to_end_|dll_signed'
  if [ -x build/linux-asan/tests/test_sweep ]; then
    echo "== robustness: fault sweep under the sanitizers"
    sweep_log=build/linux-asan/sweep.log
    status=0
    TESSALINE_SOURCE_DIR=$root build/linux-asan/tests/test_sweep >"$sweep_log" 2>&1 || status=$?
    grep -E 'faults survived' "$sweep_log" || true
    if [ "$status" -ne 0 ]; then
      grep -vE '^\[ +(RUN|OK) +\]' "$sweep_log" | tail -n 150 >&2
      echo "robustness: fault sweep failed (exit $status); whole output in $sweep_log" >&2
      exit 1
    fi
  fi
fi

if [ "${SKIP_FUZZ:-0}" != 1 ]; then
  echo "== robustness: fuzzers, ${fuzz_seconds}s each"
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTESSALINE_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
  fuzzers=(link_list version_order split_collapse format_condition links_csv)
  cmake --build build/fuzz -j "$jobs" --target "${fuzzers[@]/#/fuzz_}"
  mkdir -p build/fuzz/artifacts
  for name in "${fuzzers[@]}"; do
    # New inputs go to a corpus under build/; the seeds in the tree stay as they are.
    work=build/fuzz/corpus/$name
    mkdir -p "$work"
    log=build/fuzz/$name.log
    status=0
    "build/fuzz/fuzz/fuzz_$name" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2560 \
        -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$name-" \
        "$work" "fuzz/corpus/$name" >"$log" 2>&1 || status=$?
    runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' || echo '?')
    took=$(grep -Eo 'Done [0-9]+ runs in [0-9]+ second' "$log" | grep -Eo 'in [0-9]+' | grep -Eo '[0-9]+' || echo '?')
    line="fuzz_$name: $runs executions in ${took}s"
    if [ "$status" -ne 0 ]; then
      tail -n 60 "$log" >&2
      echo "robustness: fuzz_$name failed (exit $status); its input is in build/fuzz/artifacts/" >&2
      exit 1
    fi
    echo "$line"
  done
fi
