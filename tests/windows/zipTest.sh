#!/usr/bin/env bash
# tests/windows/zipTest.sh BUILD_DIR: makes the Windows zip from the build
# tree, checks what it holds, unpacks it into a folder whose name has spaces
# and non-ASCII letters, and runs the unpacked sngview.exe under Wine (in the
# session scripts/wineSession hands on) to its window and out with Esc,
# status 0. It runs its own Xvfb server, so that no other test can take the
# keyboard focus from the viewer.
set -euo pipefail
build=$(realpath "$1")
: "${WINE:?run inside scripts/wineSession}"
work=$(mktemp -d)
viewer_pid=""
xvfb_pid=""
cleanup() {
  [ -n "$viewer_pid" ] && kill "$viewer_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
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
for attempt in 1 2 3; do
  start_xvfb && break
  kill "$xvfb_pid" 2>/dev/null || true
  [ "$attempt" = 3 ] && fail "Xvfb did not start"
done
export DISPLAY=":$display_number"

cpack -G ZIP -B "$work/pkg" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack failed"; }
zip=$(ls "$work"/pkg/sngview-*-win64.zip)
top=$(basename "$zip" .zip)
listing=$(python3 -c 'import sys, zipfile; print("\n".join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))' "$zip")
expected=$(printf '%s\n' "$top/Colors.sng" "$top/Normals.sng" "$top/README.txt" "$top/Vertices.sng" "$top/sngview.exe")
[ "$listing" = "$expected" ] || fail "the zip holds
$listing
instead of
$expected"

folder="$work/Program Files (sngview) ünïcødé"
mkdir -p "$folder"
python3 -m zipfile -e "$zip" "$folder"
unpacked="$folder/$top"
for scene in Vertices.sng Normals.sng Colors.sng; do
  cmp -s "$unpacked/$scene" "$build/$scene" || fail "$scene in the zip differs from the build's"
done

# Started from an unrelated folder, the viewer must find the scene beside itself.
(cd / && exec "$WINE" "$unpacked/sngview.exe") >"$work/viewer.log" 2>&1 &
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

# No window manager gives it the focus: do so, then hold Esc long enough for a
# frame to see it (a press and release within one event pump is not seen).
xdotool windowfocus --sync "$window"
xdotool keydown Escape
sleep 0.5
xdotool keyup Escape
status=""
for _ in $(seq 100); do
  if ! kill -0 "$viewer_pid" 2>/dev/null; then
    wait "$viewer_pid" && status=0 || status=$?
    break
  fi
  sleep 0.1
done
viewer_pid=""
[ "$status" = 0 ] || { cat "$work/viewer.log"; fail "the viewer did not end with status 0 on Esc (status '${status:-still running}')"; }
[ ! -s "$work/viewer.log" ] || { cat "$work/viewer.log"; fail "the viewer wrote to its output"; }
echo "zip checks passed: $(basename "$zip")"
