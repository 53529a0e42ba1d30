# shellcheck shell=bash
# Shared by every script that starts an X server of its own (the end-to-end tests, the window
# tests' runs on X11, the Debian package's test, scripts/screenshots.sh, scripts/windows.sh);
# sourced. Needs Xvfb; the window-manager and geometry helpers need openbox, xprop, xwininfo and
# xdotool too.

# Waits for what only has to come up (the X server, the window manager, a bus, a window after its
# program starts) get this many seconds: on a loaded machine these take many times as long as on
# an idle one, and no test is about how long they take. A fast machine still goes on at once.
x_patience=60

# patiently COMMAND [ARGS...]: runs the command every tenth of a second until it succeeds, for
# up to $x_patience seconds; false when it never did.
patiently() {
  local deadline=$((SECONDS + x_patience))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# with_x_server COMMAND [ARGS...]: runs the command with DISPLAY on a fresh Xvfb screen of
# 1024 x 768 of its own, and returns the command's status; the server ends with it.
# Xvfb picks a free display itself and names it on -displayfd once it takes connections, so
# parallel runs cannot pick the same display (as xvfb-run -a can, between its look at the lock
# files and the server's start); a client's request must then be answered too. A server that
# ends before that is started again, twice at most.
with_x_server() {
  local dir xvfb display='' attempt rc=0
  dir=$(mktemp -d)
  for attempt in 1 2 3; do
    if start_xvfb "$dir"; then
      break
    fi
    echo "Xvfb did not start (attempt $attempt):" >&2
    cat "$dir/log" >&2
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    display=''
  done
  if [ -z "$display" ]; then
    rm -rf "$dir"
    return 1
  fi
  DISPLAY=:$display "$@" || rc=$?
  # A server gone before its command ends makes the command fail for no fault of its own.
  if ! kill -0 "$xvfb" 2>/dev/null; then
    echo "Xvfb on :$display ended while the command ran:" >&2
    cat "$dir/log" >&2
  fi
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$dir"
  return "$rc"
}

# start_xvfb DIR: starts Xvfb (its pid in xvfb, its log in DIR/log) and sets display once the
# server has named it and answers there; false when it ended first or took over $x_patience
# seconds.
start_xvfb() {
  local dir=$1 named='' deadline=$((SECONDS + x_patience))
  rm -f "$1/display"
  # -noreset: the check that it answers is its first client, whose leaving would reset it.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
    3>"$dir/display" >"$dir/log" 2>&1 &
  xvfb=$!
  until [ -n "$display" ] && x_server_answers "$display"; do
    if [ -z "$display" ]; then
      named=$(cat "$dir/display" 2>/dev/null) || true
      if [[ $named =~ ^[0-9]+$ ]]; then
        display=$named
        continue
      fi
    fi
    kill -0 "$xvfb" 2>/dev/null && ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# x_server_answers DISPLAY: whether the server on :DISPLAY answers a client (with xprop, where
# it is installed; else whether its socket is there).
x_server_answers() {
  if command -v xprop >/dev/null; then
    xprop -display ":$1" -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1
  else
    [ -S "/tmp/.X11-unix/X$1" ]
  fi
}

# start_window_manager [LOG]: starts openbox, its output into LOG (else nowhere), and waits until
# it is running (window_manager_running). False, with its output on stderr, when it did not
# within $x_patience seconds or ended instead.
start_window_manager() {
  local log=${1:-/dev/null} wm deadline=$((SECONDS + x_patience))
  openbox >"$log" 2>&1 &
  wm=$!
  until window_manager_running; do
    if ! kill -0 "$wm" 2>/dev/null || ((SECONDS >= deadline)); then
      echo "openbox did not start:" >&2
      [ "$log" = /dev/null ] || cat "$log" >&2
      return 1
    fi
    sleep 0.1
  done
}

# Whether the window manager has announced itself on the root window and taken over the windows
# there. openbox names itself (_NET_SUPPORTING_WM_CHECK) first and publishes its list of managed
# windows (_NET_CLIENT_LIST) last, just before it starts handling requests: a window shown between
# the two, on a loaded machine, waited several seconds for its frame.
window_manager_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
    xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q '^_NET_CLIENT_LIST(WINDOW)'
}

# await_window TITLE: prints the id of the first window whose name matches TITLE (a regular
# expression) once one has appeared; false when none did within $x_patience seconds.
# Searched again and again rather than with xdotool's --sync: a search walks every window, and one
# that goes away meanwhile (the last program's, or one Qt makes and drops at start) ends the
# search with BadWindow.
await_window() {
  local id='' deadline=$((SECONDS + x_patience))
  until id=$(xdotool search --name "$1" 2>/dev/null | head -n 1) && [ -n "$id" ]; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
  echo "$id"
}

# outer_rect WINDOW: the window's outer rectangle, frame included, as "LEFT TOP WIDTH HEIGHT".
# False (and the window's own rectangle) while the window manager has not framed it, and for
# windows it never frames, such as menus.
outer_rect() {
  local info x y w h extents l=0 r=0 t=0 b=0
  # xwininfo, not xdotool: xdotool counts the frame's offset twice for a framed window.
  info=$(xwininfo -id "$1")
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/.*Width: *//p' <<<"$info")
  h=$(sed -n 's/.*Height: *//p' <<<"$info")
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
  [ -n "$extents" ] && IFS=, read -r l r t b <<<"$extents"
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
  [ -n "$extents" ]
}
