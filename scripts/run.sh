#!/usr/bin/env bash
# Builds Korvel and korvel-cli (release) and starts Korvel; korvel-cli is then
# build/release/bin/korvel-cli.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake --preset release >/dev/null
cmake --build --preset release --target Korvel korvel-cli
exec build/release/bin/Korvel "$@"
