#!/bin/sh
# vorlane-capture-view: the usage names the network camera driver; without a display the tool runs
# offscreen and a camera that cannot be reached ends it with a message, not an abort.
set -eu
tool=$1
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM || true
if out=$("$tool" 2>&1); then exit 1; fi
printf '%s\n' "$out" | grep -q '"Network device" with the parameters "URL=<address>"'
status=0
out=$("$tool" "Network device" "URL=http://127.0.0.1:9/image.jpg" 2>&1) || status=$?
[ "$status" -eq 1 ]
printf '%s\n' "$out" | grep -q "no display; running offscreen"
printf '%s\n' "$out" | grep -q "connect failed"
