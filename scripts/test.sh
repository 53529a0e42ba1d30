#!/usr/bin/env bash
# Builds and runs every test: a normal build with warnings as errors, then the same tests again
# under the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=$(nproc)

cmake -S . -B build/check -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_WERROR=ON >/dev/null
cmake --build build/check -j "$jobs"
ctest --test-dir build/check --output-on-failure -j "$jobs"

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVEL_WERROR=ON \
  -DKORVEL_SANITIZE=ON -DKORVEL_BUILD_BENCH=OFF >/dev/null
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions='$PWD/scripts/lsan.supp'" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

# --- Windows ---------------------------------------------------------------------------------------
# The core and settings suites cross-built with mingw-w64 and run under wine (minutes); then the
# program and every test when the Windows Qt SDK is already in the cache, else one line saying so.
# Qt itself is never built from here: it takes about 50 minutes (scripts/windows.sh sdk).
scripts/windows.sh ci
