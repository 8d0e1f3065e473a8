#!/usr/bin/env bash
# The standing checks beyond the test suite: the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and every fuzz target for
# a bounded time from its seed corpus. Any report fails the run.
#   FUZZ_SECONDS  seconds per fuzz target (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
JOBS=$(nproc)

echo "== Test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMIVALE_SANITIZE=ON -DLUMIVALE_BENCH=OFF >/dev/null
cmake --build build-asan -j "$JOBS"
# Leaks are not checked: Qt keeps caches for the life of the process.
export ASAN_OPTIONS=detect_leaks=0:halt_on_error=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan --output-on-failure -j "$JOBS"
unset ASAN_OPTIONS UBSAN_OPTIONS

echo "== Fuzz targets"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DLUMIVALE_FUZZ=ON -DLUMIVALE_TESTS=OFF -DLUMIVALE_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$JOBS" --target fuzz_all
seconds=${FUZZ_SECONDS:-60}
count=0
while read -r name; do
  [ -n "$name" ] || continue
  work=$(mktemp -d)
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/"
  echo "-- $name: ${seconds}s"
  (cd build-fuzz/fuzz && "./${name}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 "$work" 2>&1 | tail -n 12)
  rm -rf "$work"
  count=$((count + 1))
done < build-fuzz/fuzz/targets.txt
echo "Fuzzed $count targets without a report."
