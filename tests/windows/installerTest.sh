#!/usr/bin/env bash
# tests/windows/installerTest.sh BUILD_DIR: makes the Windows installer from
# the build tree and, under Wine (in the session scripts/wineSession hands
# on), installs it silently (/S), checks what it put where (Program
# Files\sngview, the Start-menu entry, the uninstaller listed among the
# installed programs), starts the installed viewer to its window and out with
# Esc, runs the installed sngtool.exe info on the installed scene, then
# uninstalls silently and checks that nothing it installed is left.
set -euo pipefail
build=$(realpath "$1")
: "${WINE:?run inside scripts/wineSession}"
. "$(dirname "$0")/wineViewer.sh"
use_private_display

cpack -G NSIS -B "$work/pkg" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack failed"; }
installer=$(ls "$work"/pkg/sngview-*-win64-setup.exe)
# The PATH the installer offers is the program folder itself, where sngtool.exe lies.
script="$work/pkg/_CPack_Packages/win64/NSIS/project.nsi"
grep -q 'INSTDIR\\bin' "$script" && fail "the installer would put INSTDIR\\bin on the PATH"
grep -q '^  Push \$INSTDIR$' "$script" || fail "the installer offers no PATH entry for its folder"

programs="$WINEPREFIX/drive_c/Program Files"
folder="$programs/sngview"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\sngview'
start_menu() { find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/sngview*' 2>/dev/null; }
[ ! -e "$folder" ] && [ -z "$(start_menu)" ] || fail "sngview is installed before the test installs it"

"$WINE" "$installer" /S >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "the silent install failed"; }
for file in sngview.exe sngtool.exe Vertices.sng Normals.sng Colors.sng README.txt Uninstall.exe; do
  [ -f "$folder/$file" ] || fail "the installer left out $file (Program Files\\sngview holds: $(ls "$folder" 2>&1))"
done
for scene in Vertices.sng Normals.sng Colors.sng; do
  cmp -s "$folder/$scene" "$build/$scene" || fail "the installed $scene differs from the build's"
done
start_menu | grep -q 'sngview\.lnk$' || fail "no Start-menu entry for the viewer"
"$WINE" reg query "$uninstall_key" /v UninstallString >"$work/key.txt" 2>&1 \
  || { cat "$work/key.txt"; fail "no uninstall entry in the registry"; }
"$WINE" uninstaller --list 2>/dev/null | tr -d '\r' | grep -q '|||sngview' \
  || fail "sngview is not among the installed programs"

viewer_runs_until_esc 'C:\Program Files\sngview\sngview.exe'

"$WINE" 'C:\Program Files\sngview\sngtool.exe' info 'C:\Program Files\sngview' >"$work/info.txt" 2>&1 \
  || { cat "$work/info.txt"; fail "the installed sngtool.exe info failed"; }
tr -d '\r' <"$work/info.txt" >"$work/info.lines"
grep -qx 'vertices: [0-9]*, triangles: [0-9]*' "$work/info.lines" || { cat "$work/info.lines"; fail "sngtool.exe info gave no counts"; }
[ "$(grep -c 'records, ok$' "$work/info.lines")" = 3 ] || { cat "$work/info.lines"; fail "sngtool.exe info found the scene broken"; }

# The uninstaller copies itself away and returns at once; its copy finishes.
"$WINE" 'C:\Program Files\sngview\Uninstall.exe' /S >"$work/uninstall.log" 2>&1 \
  || { cat "$work/uninstall.log"; fail "the silent uninstall failed"; }
for _ in $(seq 300); do
  [ -e "$folder" ] || break
  sleep 0.1
done
[ ! -e "$folder" ] || fail "the uninstaller left $(find "$folder")"
[ -z "$(start_menu)" ] || fail "the uninstaller left the Start-menu entry $(start_menu)"
! "$WINE" reg query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstaller left its registry entry"
! "$WINE" uninstaller --list 2>/dev/null | grep -q '|||sngview' || fail "sngview is still listed as installed"
echo "installer checks passed: $(basename "$installer")"
