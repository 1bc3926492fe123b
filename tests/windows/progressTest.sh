#!/usr/bin/env bash
# tests/windows/progressTest.sh BUILD_DIR: sngtool.exe convert under Wine (in
# the session scripts/wineSession hands on) draws its progress bar on a
# console, and never into a pipe or file. Wine gives a program started on a
# terminal a console of its own, drawn on that terminal; `script` provides
# the terminal.
set -euo pipefail
build=$(realpath "$1")
: "${WINE:?run inside scripts/wineSession}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A binary PLY of a triangle strip, large enough (about 10 MB) to want a bar.
python3 - "$work/strip.ply" <<'PY'
import struct, sys
n = 400000
header = ("ply\nformat binary_little_endian 1.0\nelement vertex %d\nproperty float x\nproperty float y\n"
          "property float z\nelement face %d\nproperty list uchar int vertex_indices\nend_header\n") % (n, n - 2)
with open(sys.argv[1], "wb") as out:
    out.write(header.encode())
    out.write(b"".join(struct.pack("<3f", v // 2, v % 2, 0) for v in range(n)))
    out.write(b"".join(struct.pack("<B3i", 3, t, t + 1 + t % 2, t + 2 - t % 2) for t in range(n - 2)))
PY
mkdir "$work/console" "$work/piped"
sngtool="$build/tools/sngtool/sngtool.exe"

script -qec "'$WINE' '$sngtool' convert '$work/strip.ply' '$work/console'" "$work/console.log" >/dev/null \
  || { cat -v "$work/console.log"; fail "the conversion on a console failed"; }
# The console draws through escape sequences, a space as a cursor move.
shown=$(sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$work/console.log" | tr -d ' \r')
grep -q 'convertingstrip\.ply\[#*\]*[0-9]*%' <<<"$shown" || { cat -v "$work/console.log"; fail "no progress bar on the console"; }

"$WINE" "$sngtool" convert "$work/strip.ply" "$work/piped" >"$work/piped.out" 2>"$work/piped.err" \
  || { cat "$work/piped.err"; fail "the piped conversion failed"; }
! grep -q 'converting' "$work/piped.err" || fail "a progress bar went into a file: $(cat -v "$work/piped.err")"
cmp -s "$work/console/Vertices.sng" "$work/piped/Vertices.sng" || fail "the two conversions differ"
echo "progress checks passed"
