#!/bin/sh
# vorlane-ptz: an unknown driver is named with the known ones and ends with a non-zero status.
set -eu
tool=$1
if out=$("$tool" nosuch 127.0.0.1 connect 2>&1); then exit 1; fi
printf '%s\n' "$out" | grep -q "unknown camera driver 'nosuch'; known: VLPTZ.Axis"
"$tool" list | grep -q "^VLPTZ.Axis"
