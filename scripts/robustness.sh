#!/usr/bin/env bash
# Robustness: the whole test suite under AddressSanitizer (leak checks on) and
# UndefinedBehaviorSanitizer (preset linux-asan), the fault sweep under them
# with its tallies shown, then every fuzzer for a bounded time from its seed
# corpus (preset fuzz). The sanitizers' options come with the presets' test
# environment. Fails on any failing test, sanitizer report, fuzzer crash,
# leak or timeout.
#   FUZZ_SECONDS=60      time per fuzzer
#   SKIP_ASAN=1          only the fuzzers
#   SKIP_FUZZ=1          only the sanitized suite
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=2

if [ "${SKIP_ASAN:-0}" != 1 ]; then
  echo "== robustness: test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
  cmake --preset linux-asan >/dev/null
  cmake --build --preset linux-asan -j "$jobs"
  # The sweep runs on its own below, where its tallies can be seen. The Wine
  # end-to-end tests and the signed DLLs' run in them, and the release's
  # rebuilds and bill, run no sanitized code, so the suite has run them already.
  ctest --preset linux-asan -j "$jobs" -E 'FaultSweep\.|wine_end_to_end_|dll_signed|release_'
  echo "== robustness: fault sweep under the sanitizers"
  sweep_log=build/linux-asan/sweep.log
  status=0
  ctest --preset linux-asan -j "$jobs" -R 'FaultSweep\.' --verbose >"$sweep_log" 2>&1 || status=$?
  grep -Eo '[^ ]+: (out-of-memory )?faults survived: .*' "$sweep_log" || true
  if [ "$status" -ne 0 ]; then
    grep -vE '^[0-9]+: \[ +(RUN|OK) +\]' "$sweep_log" | tail -n 150 >&2
    echo "robustness: fault sweep failed (exit $status); whole output in $sweep_log" >&2
    exit 1
  fi
fi

if [ "${SKIP_FUZZ:-0}" != 1 ]; then
  echo "== robustness: fuzzers, ${FUZZ_SECONDS:-60}s each"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs"
  fuzz_log=build/fuzz/fuzz.log
  status=0
  ctest --preset fuzz --verbose >"$fuzz_log" 2>&1 || status=$?
  grep -Eo 'fuzz_[a-z_]+: [0-9?]+ executions in .*' "$fuzz_log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 80 "$fuzz_log" >&2
    echo "robustness: a fuzzer failed (exit $status); whole output in $fuzz_log" >&2
    exit 1
  fi
fi
