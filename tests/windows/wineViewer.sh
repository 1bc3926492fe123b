# Sourced by the Windows package tests: a scratch folder ($work) and a
# private Xvfb server, both gone when the test ends, so that no other test
# takes the keyboard focus from the viewer; a run of a Windows viewer under
# Wine to its window and out with Esc; fail. $WINE comes from
# scripts/wineSession.
viewer_pid=""
xvfb_pid=""
esc_held=""
work=$(mktemp -d)
end_case() {
  [ -n "$viewer_pid" ] && kill "$viewer_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap end_case EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

start_xvfb() {
  rm -f "$work/display" && mkfifo "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r -t 20 display_number <"$work/display" || return 1
  for _ in $(seq 50); do
    xdpyinfo -display ":$display_number" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# Sets DISPLAY to a new private server.
use_private_display() {
  for attempt in 1 2 3; do
    start_xvfb && break
    kill "$xvfb_pid" 2>/dev/null || true
    [ "$attempt" = 3 ] && fail "Xvfb did not start"
  done
  export DISPLAY=":$display_number"
}

# start_viewer PROGRAM [ARGUMENT...]: starts PROGRAM under Wine from an
# unrelated folder (the viewer must find its scene beside itself) and waits
# for the viewer's window; sets viewer_pid and window.
start_viewer() {
  (cd / && exec "$WINE" "$@") >"$work/viewer.log" 2>&1 &
  viewer_pid=$!
  window=""
  for _ in $(seq 600); do
    kill -0 "$viewer_pid" 2>/dev/null || { cat "$work/viewer.log"; fail "the viewer exited at startup"; }
    window=$(xdotool search --onlyvisible --name '^Olvex Ejemplo 2 \(Arrays\)$' 2>/dev/null | head -1) || true
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no viewer window within 60 s"
  sleep 0.5
  kill -0 "$viewer_pid" 2>/dev/null || { cat "$work/viewer.log"; fail "the viewer died after showing its window"; }
}

# press_esc: no window manager gives the viewer the focus: do so, then hold
# Esc down until expect_end sees the program end (a press and release within
# one event pump is not seen, and one frame of a large scene on a slow
# machine can outlast any fixed hold).
press_esc() {
  xdotool windowfocus --sync "$window"
  xdotool keydown Escape
  esc_held=1
}

# expect_end STATUS: the program started by start_viewer ends within 10 s
# with STATUS and writes nothing.
expect_end() {
  local status=""
  for _ in $(seq 100); do
    if ! kill -0 "$viewer_pid" 2>/dev/null; then
      wait "$viewer_pid" && status=0 || status=$?
      break
    fi
    sleep 0.1
  done
  viewer_pid=""
  if [ -n "$esc_held" ]; then
    xdotool keyup Escape
    esc_held=""
  fi
  [ "$status" = "$1" ] || { cat "$work/viewer.log"; fail "the viewer did not end with status $1 (status '${status:-still running}')"; }
  [ ! -s "$work/viewer.log" ] || { cat "$work/viewer.log"; fail "the viewer wrote to its output"; }
}

# viewer_runs_until_esc VIEWER.EXE: its window shows, and Esc ends it with
# status 0.
viewer_runs_until_esc() {
  start_viewer "$1"
  press_esc
  expect_end 0
}
