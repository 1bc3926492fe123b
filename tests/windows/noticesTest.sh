#!/usr/bin/env bash
# tests/windows/noticesTest.sh NOTICES NM PROGRAM.exe...: THIRD-PARTY-NOTICES.txt
# lists for each program exactly the libraries whose code it holds, as the
# symbols of the (unstripped) build show, and holds a licence text for each
# one it lists. A library linked in without its notice breaks its licence;
# one listed that is not there misleads.
set -euo pipefail
notices=$1 nm=$2
shift 2
fail() { echo "FAIL: $*" >&2; exit 1; }
text=$(tr -d '\r' <"$notices")
# The table at the top: "  NAME (WHAT FOR): PROGRAMS".
table=$(awk '/^in statically:$/ { start = 1; next } start && /^$/ { if (seen) exit; next } start { seen = 1; print }' <<<"$text")
[ -n "$table" ] || fail "no table of libraries in $notices"

# Every library the programs could hold: the name its notice starts with,
# and a symbol only its code has.
libraries=(
  "freeglut|glutBitmapCharacter"
  "MinGW-w64 runtime|__mingw_"
  "GCC runtime libraries|__gxx_personality"
  "assimp|Assimp::Importer"
  "minizip|unzOpen"
  "zlib|inflateInit"
  "stb_image|stbi_"
  "UTF8-CPP|utf8::"
  "JSON for Modern C++|nlohmann::"
)
for program; do
  name=$(basename "$program")
  symbols=$("$nm" -C "$program")
  for library in "${libraries[@]}"; do
    title=${library%%|*} symbol=${library#*|}
    listed=no held=no
    while IFS= read -r row; do
      [[ "$row" == "  $title ("* || "$row" == "  $title:"* ]] && [[ "$row" == *"$name"* ]] && listed=yes
    done <<<"$table"
    grep -qF -- "$symbol" <<<"$symbols" && held=yes
    [ "$listed" = "$held" ] || fail "$name holds $title: $held; the notices list it: $listed"
  done
done

# Each listed library has a section of its own, a licence in it: its
# heading, the line saying where it comes from, a rule, then the text up to
# the next rule.
while IFS= read -r line; do
  heading=${line#  }
  heading=${heading%%: *}
  section=$(awk -v heading="$heading, in " 'index($0, heading) == 1 { found = 1; next }
    found && /^-+$/ { rules++; if (rules == 2) exit; next } found && rules == 1 { print }' <<<"$text")
  grep -qi 'copyright' <<<"$section" || fail "no licence text for $heading"
  grep -qiE 'permission|licen[cs]e|public domain' <<<"$section" || fail "no licence terms for $heading"
done <<<"$table"
echo "notice checks passed"
