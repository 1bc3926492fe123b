#!/usr/bin/env bash
# tests/windows/viewTest.sh BUILD_DIR: `sngtool.exe view` under Wine (in the
# session scripts/wineSession hands on). It converts into a private folder
# under %TEMP% beside a copy of the viewer, runs the copy and removes the
# folder whichever way the viewer ends: Esc (status 0), Ctrl+C at sngtool's
# console (the viewer is asked to close, as by its close box, and ends with
# 0), a viewer that fails (its status is passed on), a model that does not
# convert (no viewer, status 1). The programs are copied into a folder whose
# name has spaces and non-ASCII letters.
set -euo pipefail
build=$(realpath "$1")
: "${WINE:?run inside scripts/wineSession}"
. "$(dirname "$0")/wineViewer.sh"
use_private_display

temp="$WINEPREFIX/drive_c/users/$(id -un)/Temp"
[ -d "$temp" ] || temp=$(find "$WINEPREFIX/drive_c/users" -maxdepth 4 -type d -name Temp | head -1)
private_folders() { find "$temp" -maxdepth 1 -name 'sngview-??????' 2>/dev/null; }
model="$work/cube model.ply"
cp /usr/share/assimp/models/PLY/cube.ply "$model"

installed="$work/Programme (sngview) ünïcødé"
mkdir -p "$installed"
cp "$build/sngview.exe" "$build/tools/sngtool/sngtool.exe" "$installed/"

# Esc: the copy ran in a private folder under %TEMP% that holds the mesh.
start_viewer "$installed/sngtool.exe" view "$model"
folder=$(private_folders)
[ -n "$folder" ] || fail "no private folder under %TEMP% while the viewer runs"
for file in sngview.exe Vertices.sng Normals.sng Colors.sng; do
  [ -f "$folder/$file" ] || fail "the private folder lacks $file: $(ls "$folder")"
done
press_esc
expect_end 0
[ -z "$(private_folders)" ] || fail "Esc left $(private_folders)"

# Ctrl+C reaches sngtool's console handler (Wine turns SIGINT into it).
start_viewer "$installed/sngtool.exe" view "$model"
kill -INT "$viewer_pid"
expect_end 0
[ -z "$(private_folders)" ] || fail "Ctrl+C left $(private_folders)"

# A viewer that fails: here sngtool.exe itself under the viewer's name,
# which without arguments prints its usage and ends with status 2.
failing="$work/failing viewer"
mkdir -p "$failing"
cp "$build/tools/sngtool/sngtool.exe" "$failing/sngtool.exe"
cp "$build/tools/sngtool/sngtool.exe" "$failing/sngview.exe"
status=0
"$WINE" "$failing/sngtool.exe" view "$model" >"$work/failing.log" 2>&1 || status=$?
[ "$status" = 2 ] || { cat "$work/failing.log"; fail "the viewer's status 2 came back as $status"; }
grep -q '^usage: sngtool' "$work/failing.log" || { cat "$work/failing.log"; fail "the viewer's stderr was not passed on"; }
[ -z "$(private_folders)" ] || fail "a failing viewer left $(private_folders)"

# A model that does not convert starts no viewer.
printf 'not a model\n' >"$work/broken.ply"
status=0
"$WINE" "$installed/sngtool.exe" view "$work/broken.ply" >"$work/broken.log" 2>&1 || status=$?
[ "$status" = 1 ] || { cat "$work/broken.log"; fail "a broken model ended with status $status"; }
grep -q '^sngtool view: cannot convert .*broken.ply' "$work/broken.log" || { cat "$work/broken.log"; fail "no message for the broken model"; }
[ -z "$(private_folders)" ] || fail "a broken model left $(private_folders)"
echo "view checks passed"
