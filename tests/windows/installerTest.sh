#!/usr/bin/env bash
# tests/windows/installerTest.sh BUILD_DIR: makes the Windows installer from
# the build tree and, under Wine (in the session scripts/wineSession hands
# on):
# - reads its version information and icon as Windows does;
# - installs it silently (/S) and checks what it put where (Program
#   Files\sngview with the licence and notices, the Start-menu entry, the
#   uninstall entry with its version, size, place and quiet uninstall), the
#   "Open with" entries of the model types, none taking a type's default
#   program away; opens a model through the registered command to the
#   viewer's window; starts the installed viewer to its window and out with
#   Esc; runs the installed sngtool.exe info on the installed scene;
# - uninstalls silently and finds nothing it installed, and the registry as
#   it was before;
# - runs it again as a user clicks through it, putting its folder on the
#   user's PATH, and reads each page: the version on the welcome page, the
#   whole licence text, the components' full names and descriptions, "Run
#   sngview" on the finish page, which starts the viewer; then uninstalls
#   and finds the registry as it was, without the PATH value it added.
set -euo pipefail
build=$(realpath "$1")
: "${WINE:?run inside scripts/wineSession}"
. "$(dirname "$0")/wineViewer.sh"
use_private_display
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
helpers=$build/tests/windows
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$version" ] || fail "no version in $build/CPackConfig.cmake"
windows_path() { local path=$1; echo "Z:${path//\//\\}"; }
# reg prints UTF-16 to files and CRLF lines.
reg_query() {
  local status=0
  "$WINE" reg query "$@" >"$work/reg.out" 2>&1 || status=$?
  tr -d '\r' <"$work/reg.out"
  return $status
}
# HKLM\Software and HKCU, whole, for comparing before and after; but for
# what Wine itself keeps there as it goes: the network cards it finds, and
# its own keys (Software\Wine: settings of the moment, such as the mouse's).
registry_state() {
  local key
  for key in 'HKLM\Software' 'HKCU'; do
    "$WINE" reg export "$key" "$(windows_path "$work/export.reg")" /y >/dev/null 2>&1 || fail "cannot export $key"
    iconv -f UTF-16 -t UTF-8 "$work/export.reg" | tr -d '\r' |
      awk '/^\[/ { skip = index($0, "\\Windows NT\\CurrentVersion\\NetworkCards") || $0 ~ /\\Software\\Wine[\\\]]/ } !skip'
  done
}

cpack -G NSIS -B "$work/pkg" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack failed"; }
installer=$(ls "$work"/pkg/sngview-*-win64-setup.exe)
# The PATH the installer offers is the program folder itself, where sngtool.exe lies.
script="$work/pkg/_CPack_Packages/win64/NSIS/project.nsi"
grep -q 'INSTDIR\\bin' "$script" && fail "the installer would put INSTDIR\\bin on the PATH"
grep -q '^  Push \$INSTDIR$' "$script" || fail "the installer offers no PATH entry for its folder"

# The installer's own version information and icon.
"$WINE" "$helpers/file_resources.exe" "$(windows_path "$installer")" >"$work/resources.txt" 2>&1 ||
  { cat "$work/resources.txt"; fail "fileResources failed on the installer"; }
for line in "fixed file version: $version.0" "fixed product version: $version.0" "ProductName: sngview" \
            "ProductVersion: $version" "CompanyName: the sngview developers" "icon: 32x32 32 bits" \
            "icon: 256x256 32 bits"; do
  tr -d '\r' <"$work/resources.txt" | grep -qxF "$line" || { cat "$work/resources.txt"; fail "the installer lacks '$line'"; }
done

programs="$WINEPREFIX/drive_c/Program Files"
folder="$programs/sngview"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\sngview'
classes='HKLM\Software\Classes'
start_menu() { find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/sngview*' 2>/dev/null; }
[ ! -e "$folder" ] && [ -z "$(start_menu)" ] || fail "sngview is installed before the test installs it"
# Another program owns .stl files; sngview is only to be offered beside it.
"$WINE" reg add "$classes\\.stl" /ve /d other.stl /f >/dev/null 2>&1 || fail "cannot register .stl"
registry_state >"$work/before.reg"

"$WINE" "$installer" /S >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "the silent install failed"; }
for file in sngview.exe sngtool.exe Vertices.sng Normals.sng Colors.sng README.txt LICENSE.txt \
            THIRD-PARTY-NOTICES.txt Uninstall.exe; do
  [ -f "$folder/$file" ] || fail "the installer left out $file (Program Files\\sngview holds: $(ls "$folder" 2>&1))"
done
for file in Vertices.sng Normals.sng Colors.sng THIRD-PARTY-NOTICES.txt; do
  cmp -s "$folder/$file" "$build/$file" || fail "the installed $file differs from the build's"
done
start_menu | grep -q 'Programs/sngview/sngview\.lnk$' || fail "no Start-menu entry for the viewer: $(start_menu)"

# The uninstall entry.
reg_query "$uninstall_key" >"$work/entry.txt" || { cat "$work/entry.txt"; fail "no uninstall entry in the registry"; }
value() { sed -n "s/^    $1    REG_[A-Z]*    \\(.*\\)$/\\1/p" "$2"; }
installed='C:\Program Files\sngview'
[ "$(value DisplayName "$work/entry.txt")" = "sngview $version" ] || { cat "$work/entry.txt"; fail "the entry's name is not 'sngview $version'"; }
[ "$(value DisplayVersion "$work/entry.txt")" = "$version" ] || { cat "$work/entry.txt"; fail "the entry has no DisplayVersion $version"; }
[ "$(value InstallLocation "$work/entry.txt")" = "$installed" ] || { cat "$work/entry.txt"; fail "the entry's InstallLocation is wrong"; }
[ "$(value QuietUninstallString "$work/entry.txt")" = "\"$installed\\Uninstall.exe\" /S" ] ||
  { cat "$work/entry.txt"; fail "the entry's QuietUninstallString is wrong"; }
[ "$(value DisplayIcon "$work/entry.txt")" = "$installed\\sngview.exe" ] || { cat "$work/entry.txt"; fail "the entry's DisplayIcon is wrong"; }
size=$(( $(value EstimatedSize "$work/entry.txt") ))
on_disk=$(du -sk "$folder" | cut -f1)
[ "$size" -ge $((on_disk * 9 / 10)) ] && [ "$size" -le $((on_disk * 11 / 10)) ] ||
  fail "EstimatedSize $size KB for a folder of $on_disk KB"
"$WINE" uninstaller --list 2>/dev/null | tr -d '\r' | grep -q "|||sngview $version\$" \
  || fail "sngview $version is not among the installed programs"

# "Open with" for the model types: the command, and no type's default taken.
command=$(reg_query "$classes\\sngview.model\\shell\\open\\command" /ve | sed -n 's/^    (Default)    REG_SZ    //p')
[ "$command" = "\"$installed\\sngtool.exe\" view \"%1\"" ] || fail "the registered command is '$command'"
for extension in obj ply stl glb gltf off fbx dae 3ds; do
  reg_query "$classes\\.$extension\\OpenWithProgids" /v sngview.model >/dev/null ||
    fail "sngview is not offered to open .$extension files"
done
[ "$(reg_query "$classes\\.stl" /ve | sed -n 's/^    (Default)    REG_SZ    //p')" = other.stl ] ||
  fail "the installer took .stl files from the program that had them"

# A model opened through the registered command shows in the viewer.
model="$work/models/cube model.ply"
mkdir -p "$(dirname "$model")"
cp /usr/share/assimp/models/PLY/cube.ply "$model"
start_viewer "$helpers/open_with.exe" sngview.model "$(windows_path "$model")"
press_esc
expect_end 0

viewer_runs_until_esc 'C:\Program Files\sngview\sngview.exe'

"$WINE" 'C:\Program Files\sngview\sngtool.exe' info 'C:\Program Files\sngview' >"$work/info.txt" 2>&1 \
  || { cat "$work/info.txt"; fail "the installed sngtool.exe info failed"; }
tr -d '\r' <"$work/info.txt" >"$work/info.lines"
grep -qx 'vertices: [0-9]*, triangles: [0-9]*' "$work/info.lines" || { cat "$work/info.lines"; fail "sngtool.exe info gave no counts"; }
[ "$(grep -c 'records, ok$' "$work/info.lines")" = 3 ] || { cat "$work/info.lines"; fail "sngtool.exe info found the scene broken"; }

# uninstall_and_compare WHAT: the silent uninstall leaves no file, no
# Start-menu entry and the registry as before.
uninstall_and_compare() {
  # The uninstaller copies itself away and returns at once; its copy finishes.
  "$WINE" 'C:\Program Files\sngview\Uninstall.exe' /S >"$work/uninstall.log" 2>&1 \
    || { cat "$work/uninstall.log"; fail "the silent uninstall failed ($1)"; }
  for _ in $(seq 300); do
    [ -e "$folder" ] || [ -n "$(start_menu)" ] || break
    sleep 0.1
  done
  [ ! -e "$folder" ] || fail "the uninstaller left $(find "$folder") ($1)"
  [ -z "$(start_menu)" ] || fail "the uninstaller left the Start-menu entry $(start_menu) ($1)"
  ! "$WINE" uninstaller --list 2>/dev/null | grep -q '|||sngview' || fail "sngview is still listed as installed ($1)"
  # The uninstaller's copy may still be at its last keys.
  for _ in $(seq 50); do
    registry_state >"$work/after.reg"
    cmp -s "$work/before.reg" "$work/after.reg" && return
    sleep 0.2
  done
  diff "$work/before.reg" "$work/after.reg" | head -40
  fail "the registry is not as it was before the install ($1)"
}
uninstall_and_compare "silent install"

# As a user installs it, with the folder on the user's PATH.
"$WINE" "$helpers/installer_walk.exe" "$(windows_path "$installer")" --path-for-user >"$work/walk.txt" 2>&1 ||
  { tr -d '\r' <"$work/walk.txt"; fail "the installer did not finish"; }
tr -d '\r' <"$work/walk.txt" >"$work/pages.txt"
expect_page() { grep -qxF "$1" "$work/pages.txt" || { cat "$work/pages.txt"; fail "no installer page shows '$1'"; }; }
expect_page "label: Welcome to sngview $version Setup"
licence_page="$build/licencePage.txt"
expect_page "first line: $(sed '1s/^\xef\xbb\xbf//' "$licence_page" | tr -d '\r' | head -1)"
expect_page "last line: $(tr -d '\r' <"$licence_page" | grep -v '^ *$' | tail -1)"
! grep -q '^button .*I &Agree' "$work/pages.txt" || fail "the licence page asks for agreement"
expect_page "component: sngview viewer (fits); description: The viewer, sngview.exe, with its default scene and a Start-menu entry."
grep -qx 'component: sngtool converter (fits); description: sngtool\.exe, which converts models .*' "$work/pages.txt" ||
  { cat "$work/pages.txt"; fail "the sngtool component's name or description is wrong"; }
expect_page "button 1203: &Run sngview [x]"
expect_page "installer ended: 0"
# Finish with "Run sngview" checked started the viewer.
window=""
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name '^Olvex Ejemplo 2 \(Arrays\)$' 2>/dev/null | head -1) || true
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "Finish with \"Run sngview\" started no viewer"
xdotool windowfocus --sync "$window"
xdotool keydown Escape
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^Olvex Ejemplo 2 \(Arrays\)$' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool keyup Escape
! xdotool search --onlyvisible --name '^Olvex Ejemplo 2 \(Arrays\)$' >/dev/null 2>&1 || fail "the viewer Finish started stays after Esc"
path=$(reg_query 'HKCU\Environment' /v PATH | sed -n 's/^    PATH    REG_EXPAND_SZ    //p')
[[ ";$path;" == *";$installed;"* ]] || fail "the user's PATH does not hold the folder: '$path'"
uninstall_and_compare "install with the folder on the user's PATH"
echo "installer checks passed: $(basename "$installer")"
