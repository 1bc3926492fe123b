#!/usr/bin/env bash
# Without a display the viewer must say so in one line on stderr and exit 1,
# whether DISPLAY is missing or names no server; a named display is named in
# the line.
set -u
viewer=$1
failed=0
check() {
    local label=$1 ending=$2
    shift 2
    local err out status
    err=$(mktemp)
    out=$("$@" "$viewer" 2>"$err" </dev/null)
    status=$?
    local lines message
    lines=$(wc -l <"$err")
    message=$(cat "$err")
    rm -f "$err"
    if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || [ -n "$out" ] ||
        ! [[ $message == "sngview: cannot open the display"*"$ending" ]] || [[ $message == *" " ]]; then
        echo "FAIL ($label): status $status, stdout '$out', stderr ($lines lines): $message"
        failed=1
    else
        echo "ok ($label): $message"
    fi
}

# A display number no server can take while the cases run: the helper holds
# its abstract socket name, bound but not listening, so a client is refused
# at once; "unix:" keeps the client from trying TCP instead.
coproc holder {
    exec python3 -c '
import os, socket, sys
for number in range(59000, 59500):
    name = "/tmp/.X11-unix/X%d" % number
    held = socket.socket(socket.AF_UNIX)
    try:
        held.bind("\0" + name)
    except OSError:
        continue
    if os.path.exists(name):
        continue
    print(number, flush=True)
    sys.stdin.read()
    break
'
}
read -r -t 20 number <&"${holder[0]}" || { echo "FAIL: no free display number to hold"; exit 1; }

check "DISPLAY unset" "" timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY
check "DISPLAY empty" "" timeout 20 env -u WAYLAND_DISPLAY DISPLAY=
check "DISPLAY names no server" " unix:$number" timeout 20 env -u WAYLAND_DISPLAY DISPLAY="unix:$number"
exit $failed
