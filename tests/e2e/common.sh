# Shared by the end-to-end scripts that drive the real program under a real X server; sourced.

# shellcheck source=../support/x-server.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/x-server.sh"

# Exits 77 (skipped) when one of the tools is missing.
need_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed (scripts/deps.sh test installs it)"
      exit 77
    fi
  done
}

# in_own_x_server SCRIPT PROGRAM [ARGS...]: run from outside, copies the program with its portable
# marker into a scratch folder (so its Korvel.ini is this run's alone), runs SCRIPT again on an X
# server of its own (with_x_server) with the copy and ARGS, and exits with its code. Run from
# inside, it returns.
in_own_x_server() {
  [ -n "${KORVEL_X_INSIDE:-}" ] && return 0
  local script=$1 program=$2 work
  shift 2
  work=$(mktemp -d)
  trap "rm -rf '$work'" EXIT
  cp "$program" "$work/Korvel"
  cp "$(dirname "$program")/Korvel.portable" "$work/"
  KORVEL_X_INSIDE=1 with_x_server "$script" "$work/Korvel" "$@"
  exit $?
}

# eventually COMMAND [ARGS...]: runs the command until it succeeds, every tenth of a second for
# up to ten seconds; false when it never did. Tests wait for what they need to see, never for
# a fixed time, which a slow machine may overrun. This is the budget for what the program itself
# does; what only has to come up waits patiently (x-server.sh).
eventually() {
  local _
  for _ in $(seq 100); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# fail MESSAGE...: reports the failure with what the program printed ($work/stdout), stops the
# program ($pid) when it was started, and exits 1.
fail() {
  echo "FAIL: $*" >&2
  echo "--- the program's output:" >&2
  cat "$work/stdout" >&2 || true
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}

# Starts openbox, its output into $work/openbox.log, and waits until it is running.
start_openbox() {
  start_window_manager "$work/openbox.log" || fail "openbox did not start"
}

# main_window: the main window's id once it has appeared after the program's start.
main_window() {
  await_window '^Korvel  ver 1\.0$' || fail "the main window did not appear"
}

# active WINDOW: whether the window has the input focus.
active() {
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]
}
