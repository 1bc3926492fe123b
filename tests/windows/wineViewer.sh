# Sourced by the Windows package tests: the private display and scratch
# folder of tests/support/privateDisplay.sh, and a run of a Windows viewer
# under Wine to its window and out with Esc. $WINE comes from
# scripts/wineSession.
. "$(dirname "${BASH_SOURCE[0]}")/../support/privateDisplay.sh"
esc_held=""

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

# expect_program_icon SVG: the window started by start_viewer shows the
# program's icon, made from SVG: Wine hands the window class's icons to X
# (_NET_WM_ICON, ARGB), and near the top of each lies the colour of the
# SVG's first rectangle, its background, where Windows' generic icon has
# none.
expect_program_icon() {
  xprop -id "$window" -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON |
    python3 -c '
import re, sys
background = int(re.search(r"<rect [^>]*fill=\"#([0-9a-fA-F]{6})\"", open(sys.argv[1]).read()).group(1), 16)
text = sys.stdin.read()
if "=" not in text:
    sys.exit("the window has no icon")
values = [int(v) for v in text.split("=", 1)[1].replace(",", " ").split()]
sizes = []
while values:
    width, height, pixels = values[0], values[1], values[2:2 + values[0] * values[1]]
    values = values[2 + width * height:]
    sizes.append(width)
    pixel = pixels[(height // 8) * width + width // 2]
    if pixel != 0xFF000000 | background:
        sys.exit(f"the {width} px icon shows {pixel:#010x} where the SVG has {background:#08x}")
print("icons of", sizes, "px from the program")
' "$1" || fail "the window does not show the program's icon"
}
