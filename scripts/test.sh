#!/usr/bin/env bash
# Builds and runs every test: the format check, a normal build with warnings as errors, clang-tidy
# over src/ with that build's compile commands, the tests, then the same tests again under the
# address and undefined-behaviour sanitizers. The builds are the presets in CMakePresets.json;
# docs/building.md says more.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=$(nproc)

echo "== clang-format"
git ls-files -- '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== build: check"
cmake --preset check >/dev/null
cmake --build --preset check -j "$jobs"

echo "== clang-tidy (src/)"
# The check build's commands without its precompiled headers, which are GCC's and which clang
# cannot read. Only the program's own sources: tests and benchmarks answer to the compiler's
# warnings.
cmake --preset tidy >/dev/null
run-clang-tidy -p build/tidy -j "$jobs" -quiet "$PWD/src/" >build/tidy/clang-tidy.log 2>&1 || {
  grep -E "(warning|error):" -A3 build/tidy/clang-tidy.log >&2 || cat build/tidy/clang-tidy.log >&2
  echo "clang-tidy found the faults above (whole log: build/tidy/clang-tidy.log)" >&2
  exit 1
}

echo "== tests: check"
ctest --preset check -j "$jobs"

echo "== build and tests: sanitize"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

# --- Windows ---------------------------------------------------------------------------------------
# The core and settings suites cross-built with mingw-w64 and run under wine (minutes), once as
# they come and once with a TEMP folder named in Cyrillic; then the program and every test when
# the Windows Qt SDK is already in the cache, else one line saying so. Qt itself is never built
# from here: it takes about 50 minutes (scripts/windows.sh qt).
scripts/windows.sh libs
echo "== build and tests: windows-core (under wine)"
cmake --preset windows-core >/dev/null
cmake --build --preset windows-core -j "$jobs"
ctest --preset windows-core -j "$jobs"
echo "== tests: windows-core, with a TEMP folder named in Cyrillic"
ctest --preset windows-core-cyrillic-temp -j "$jobs"
if scripts/windows.sh has-qt; then
  echo "== build and tests: windows (under wine, on Xvfb)"
  cmake --preset windows >/dev/null
  cmake --build --preset windows -j "$jobs"
  ctest --preset windows -j "$jobs"
else
  echo "Windows GUI build and tests skipped: no Windows Qt in the SDK cache (scripts/windows.sh qt builds it, about 50 minutes)."
fi
