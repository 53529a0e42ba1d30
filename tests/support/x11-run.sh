#!/usr/bin/env bash
# Runs a window test's program on a fresh Xvfb screen instead of Qt's offscreen platform, for the
# CTest entries that korvel_add_x11_run makes (cmake/KorvelTest.cmake): a desktop's platform theme
# is chosen by the environment, and Qt offers those themes on X11 only.
# Exits 77 (skipped) when Xvfb is missing.
set -euo pipefail
if ! command -v Xvfb >/dev/null; then
  echo "skipped: Xvfb is not installed (scripts/deps.sh test installs it)"
  exit 77
fi
# shellcheck source=x-server.sh
. "$(dirname "$0")/x-server.sh"
with_x_server "$@"
