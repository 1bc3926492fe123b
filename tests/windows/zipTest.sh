#!/usr/bin/env bash
# tests/windows/zipTest.sh BUILD_DIR: makes the Windows zip from the build
# tree, checks what it holds (the viewer, its scene, sngtool.exe, the
# licence and the notices), unpacks it into a folder whose name has spaces
# and non-ASCII letters, runs the unpacked sngtool.exe on the scene and the
# unpacked sngview.exe under Wine (in the session scripts/wineSession hands
# on) to its window, which shows the program's icon, and out with Esc,
# status 0. It runs its own Xvfb server, so that no other test can take the
# keyboard focus from the viewer.
set -euo pipefail
build=$(realpath "$1")
: "${WINE:?run inside scripts/wineSession}"
. "$(dirname "$0")/wineViewer.sh"
use_private_display

cpack -G ZIP -B "$work/pkg" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack failed"; }
zip=$(ls "$work"/pkg/sngview-*-win64.zip)
top=$(basename "$zip" .zip)
listing=$(python3 -c 'import sys, zipfile; print("\n".join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))' "$zip")
expected=$(printf '%s\n' "$top/Colors.sng" "$top/LICENSE.txt" "$top/Normals.sng" "$top/README.txt" \
  "$top/THIRD-PARTY-NOTICES.txt" "$top/Vertices.sng" "$top/sngtool.exe" "$top/sngview.exe")
[ "$listing" = "$expected" ] || fail "the zip holds
$listing
instead of
$expected"

folder="$work/Program Files (sngview) ünïcødé"
mkdir -p "$folder"
python3 -m zipfile -e "$zip" "$folder"
unpacked="$folder/$top"
for file in Vertices.sng Normals.sng Colors.sng THIRD-PARTY-NOTICES.txt; do
  cmp -s "$unpacked/$file" "$build/$file" || fail "$file in the zip differs from the build's"
done
cmp -s <(sed '1s/^\xef\xbb\xbf//' "$unpacked/LICENSE.txt" | tr -d '\r') "$(dirname "$0")/../../LICENSE" ||
  fail "LICENSE.txt in the zip is not the project's LICENSE"

# The zip's sngtool.exe finds the scene whole.
"$WINE" "$unpacked/sngtool.exe" info "$unpacked" >"$work/info.txt" 2>&1 || { cat "$work/info.txt"; fail "the zip's sngtool.exe info failed"; }
[ "$(tr -d '\r' <"$work/info.txt" | grep -c 'records, ok$')" = 3 ] || { cat "$work/info.txt"; fail "the zip's sngtool.exe found the scene broken"; }

start_viewer "$unpacked/sngview.exe"
expect_program_icon "$(dirname "$0")/../../packaging/sngview.svg"
press_esc
expect_end 0
echo "zip checks passed: $(basename "$zip")"
