#!/usr/bin/env bash
# tests/package/lintianTest.sh BUILD_DIR: the .deb made from the build tree
# passes lintian, Debian's own package checker, with no error and no warning
# (its notes, I:, are allowed).
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB -B "$work/pkg" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; echo "FAIL: cpack failed" >&2; exit 1; }
deb=$(ls "$work"/pkg/sngview_*.deb)
# Run as root (as CI does), lintian says that it should not be; nothing else
# goes to its stderr.
status=0
lintian --display-info --pedantic "$deb" >"$work/lintian.txt" 2>"$work/lintian.err" || status=$?
grep -v 'running with root privileges is not recommended' "$work/lintian.err" >&2 || true
if grep -q '^[EW]: ' "$work/lintian.txt" || [ "$status" -ne 0 ]; then
  cat "$work/lintian.txt"
  echo "FAIL: lintian finds errors or warnings in $(basename "$deb") (status $status)" >&2
  exit 1
fi
grep '^I: ' "$work/lintian.txt" || true
echo "lintian passed: $(basename "$deb")"
