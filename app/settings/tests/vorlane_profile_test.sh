#!/bin/sh
# vorlane-profile in an empty program folder: "new" saves the defaults, "dump" shows all 208 fields
# with the passwords masked and without needing or making a key file; an existing profile is not
# replaced and a missing one is an error.
set -eu
tool=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export VORLANE_HOME="$home"
"$tool" new Test
out=$("$tool" dump Test)
[ "$(printf '%s\n' "$out" | wc -l)" -eq 208 ]
printf '%s\n' "$out" | grep -qx 'FTPPassword = \*\*\*\*'
printf '%s\n' "$out" | grep -qx 'ScheduleFinishProfile = "Vorlane"'
printf '%s\n' "$out" | grep -qx 'WinMotionX = 5430'
printf '%s\n' "$out" | grep -qx 'FTPSchedEnd = 23:59:59'
[ "$("$tool" dump "$home/Profiles/test" | wc -l)" -eq 208 ]
rm "$home/profile.key"
[ "$("$tool" dump Test | wc -l)" -eq 208 ]
[ ! -e "$home/profile.key" ]
if "$tool" new Test 2>/dev/null; then exit 1; fi
if "$tool" dump Missing 2>/dev/null; then exit 1; fi
if "$tool" new ../Escape 2>/dev/null; then exit 1; fi
[ ! -e "$home/Escape" ]
# A program folder that does not exist yet is made, with its key, by the first tool that writes.
fresh="$home/not/made/yet"
VORLANE_HOME="$fresh" "$tool" new Cam
[ -s "$fresh/profile.key" ] && [ -f "$fresh/Profiles/Cam" ]
VORLANE_HOME="$fresh" "$tool" camera Cam mjpg://127.0.0.1:8090/cam
VORLANE_HOME="$fresh" "$tool" dump Cam | grep -qx 'Driver = "Network device"'
