# Sourced by the shell tests that run a viewer: a scratch folder ($work) and,
# on use_private_display, an Xvfb server of the test's own, so that no other
# test can take the keyboard focus from the viewer. Both go when the test
# ends, with the viewer the test started ($viewer_pid). Also fail.
viewer_pid=""
xvfb_pid=""
work=$(mktemp -d)
end_case() {
  [ -n "$viewer_pid" ] && kill "$viewer_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap end_case EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A display number that a dying server still holds can be handed out again;
# such a start never answers, so it is tried anew.
start_xvfb() {
  rm -f "$work/display" && mkfifo "$work/display"
  # No reset when the last client leaves: a server resetting as the viewer
  # ends refuses the next xdotool call.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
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
