#!/usr/bin/env bash
# Builds Korvel and korvel-cli (release) and starts Korvel; korvel-cli is then
# build/release/bin/korvel-cli.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKORVEL_BUILD_TESTS=OFF -DKORVEL_BUILD_BENCH=OFF >/dev/null
cmake --build build/release --target Korvel korvel-cli
exec build/release/bin/Korvel "$@"
