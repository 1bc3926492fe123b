#!/usr/bin/env bash
# Without a display the viewer must say so in one line on stderr and exit 1,
# whether DISPLAY is missing or names no server.
set -u
viewer=$1
failed=0
check() {
    local label=$1
    shift
    local err out status
    err=$(mktemp)
    out=$("$@" "$viewer" 2>"$err" </dev/null)
    status=$?
    local lines message
    lines=$(wc -l <"$err")
    message=$(cat "$err")
    rm -f "$err"
    if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || [ -n "$out" ] ||
        ! [[ $message == "sngview: cannot open the display"* ]] || [[ $message == *" " ]]; then
        echo "FAIL ($label): status $status, stdout '$out', stderr ($lines lines): $message"
        failed=1
    else
        echo "ok ($label): $message"
    fi
}
check "DISPLAY unset" timeout 20 env -u DISPLAY
check "DISPLAY empty" timeout 20 env DISPLAY=
exit $failed
