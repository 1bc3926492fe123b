#!/usr/bin/env bash
# tests/windows/resourcesTest.sh FILE_RESOURCES VERSION LICENSE PROGRAM.exe...:
# each program's resources as Windows reads them (fileResources.exe under
# Wine, in the session scripts/wineSession hands on): version information
# of the project's VERSION and LICENSE's copyright, the icon in every size
# from 16 to 256 pixels, the manifest's DPI and long-path settings; and the
# manifest's text as wrestool extracts it: Windows 7 to 11, the user's own
# rights.
set -euo pipefail
report=$1 version=$2 license=$3
shift 3
: "${WINE:?run inside scripts/wineSession}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

copyright=$(grep -m1 '^Copyright ' "$license")
for program; do
  name=$(basename "$program" .exe)
  "$WINE" "$report" "Z:${program//\//\\}" >"$work/$name.txt" 2>&1 || { cat "$work/$name.txt"; fail "fileResources failed on $name.exe"; }
  tr -d '\r' <"$work/$name.txt" >"$work/$name.lines"
  for line in "fixed file version: $version.0" "fixed product version: $version.0" \
              "CompanyName: the sngview developers" "FileVersion: $version" "InternalName: $name" \
              "LegalCopyright: $copyright" "OriginalFilename: $name.exe" "ProductName: sngview" \
              "ProductVersion: $version" \
              "icon: 16x16 32 bits" "icon: 24x24 32 bits" "icon: 32x32 32 bits" "icon: 48x48 32 bits" \
              "icon: 256x256 32 bits" \
              "dpiAware: true/pm" "dpiAwareness: PerMonitorV2, PerMonitor" "longPathAware: true"; do
    grep -qxF "$line" "$work/$name.lines" || { cat "$work/$name.lines"; fail "$name.exe lacks '$line'"; }
  done
  grep -q '^FileDescription: .' "$work/$name.lines" || fail "$name.exe has no FileDescription"

  wrestool --extract --raw --type=24 --name=1 "$program" >"$work/$name.manifest" && [ -s "$work/$name.manifest" ] ||
    fail "$name.exe has no manifest"
  python3 - "$work/$name.manifest" <<'PY' || fail "$name.exe's manifest is wrong"
import sys
import xml.etree.ElementTree as tree

root = tree.parse(sys.argv[1]).getroot()
compatibility = "{urn:schemas-microsoft-com:compatibility.v1}"
supported = {os.get("Id") for os in root.iter(compatibility + "supportedOS")}
windows = {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "7", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "8",
           "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "8.1", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "10 and 11"}
missing = [name for guid, name in windows.items() if guid not in supported]
if missing:
    sys.exit("not declared for Windows " + ", ".join(missing))
levels = [level.get("level") for level in root.iter("{urn:schemas-microsoft-com:asm.v3}requestedExecutionLevel")]
if levels != ["asInvoker"]:
    sys.exit(f"execution level {levels}, not asInvoker")
PY
done
echo "resource checks passed: $*"
