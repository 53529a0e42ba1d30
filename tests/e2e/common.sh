# Shared by the end-to-end scripts that drive the real program under a real X server; sourced.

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
# marker into a scratch folder (so its Korvel.ini is this run's alone), runs SCRIPT again under a fresh Xvfb screen of
# 1024 x 768 with the copy and ARGS, and exits with its code. Run from inside, it returns.
in_own_x_server() {
  [ -n "${KORVEL_X_INSIDE:-}" ] && return 0
  local script=$1 program=$2 work
  shift 2
  work=$(mktemp -d)
  trap "rm -rf '$work'" EXIT
  cp "$program" "$work/Korvel"
  cp "$(dirname "$program")/Korvel.portable" "$work/"
  KORVEL_X_INSIDE=1 xvfb-run -a -s "-screen 0 1024x768x24" "$script" "$work/Korvel" "$@"
  exit $?
}

# eventually COMMAND [ARGS...]: runs the command until it succeeds, every tenth of a second for
# up to ten seconds; false when it never did. Tests wait for what they need to see, never for
# a fixed time, which a slow machine may overrun.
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

# Starts openbox and waits until it has announced itself.
start_window_manager() {
  openbox >/dev/null 2>&1 &
  eventually window_manager_running || fail "openbox did not start"
}

# Whether a window manager has announced itself on the root window.
window_manager_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# active WINDOW: whether the window has the input focus.
active() {
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]
}
