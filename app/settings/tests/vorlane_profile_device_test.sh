#!/bin/sh
# vorlane-profile devices, camera ... device and configure without a display: the listing ends
# well with or without cameras; a local device becomes Driver with the capture control's
# Parameters; refused names and streams leave the profile byte for byte; configure needs a display.
set -eu
tool=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export VORLANE_HOME="$home"
"$tool" new Cam
file="$home/Profiles/Cam"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Whatever cameras this machine has: one name a line, nothing else.
"$tool" devices >"$home/devices" || fail "devices exited $?"
if grep -qx '' "$home/devices"; then fail "devices printed an empty line"; fi

# device <dump DriverParameters value> <arguments of camera after the profile...>
device() {
  want=$1
  shift
  "$tool" camera Cam device "$@" </dev/null 2>"$home/err" || fail "camera Cam device $*: $(cat "$home/err")"
  "$tool" dump Cam | grep -qxF "Driver = \"$1\"" || fail "camera device $* sets Driver"
  "$tool" dump Cam | grep -qxF "DriverParameters = \"$want\"" ||
    fail "camera device $*: $("$tool" dump Cam | grep DriverParameters)"
  [ "$(stat -c %a "$file")" = 600 ] || fail "mode after camera device $*"
}

device 'Stream=352x288x10XX|DeviceSettings=' 'USB Video Device 2'
device 'Stream=640x480x15XX|DeviceSettings=' 'USB Video Device 2' 640x480x15
device 'Stream=1920x1080x30|DeviceSettings=' 'USB Video Device 2' 1920x1080x30X
# The stored settings of the device stay while the profile names the same device.
"$tool" set Cam 'DriverParameters=Stream=640x480x15XX|DeviceSettings=00AB'
device 'Stream=320x240x5XXX|DeviceSettings=00AB' 'USB Video Device 2' 320x240x5
device 'Stream=352x288x10XX|DeviceSettings=' 'TV Card'

# refused <text the error line names> <arguments of camera after the profile...>
refused() {
  want=$1
  shift
  cp "$file" "$home/before"
  status=0
  "$tool" camera "$@" </dev/null 2>"$home/err" || status=$?
  [ "$status" -eq 1 ] || fail "camera $* gave status $status"
  [ "$(wc -l <"$home/err")" -eq 1 ] || fail "camera $*: $(cat "$home/err")"
  grep -qF -- "$want" "$home/err" || fail "camera $*: error does not name '$want': $(cat "$home/err")"
  cmp -s "$file" "$home/before" || fail "camera $* changed the profile"
}

refused 'no device name' Cam device ''
refused 'no device name' Cam device 'Network device'
refused 'no device name' Cam device 'Error'
refused 'no device name' Cam device ' 2'
refused 'Cam\x0Ax' Cam device "$(printf 'Cam\nx')"
refused 'WxHxR' Cam device 'TV Card' 640x480
refused 'WxHxR' Cam device 'TV Card' 0x480x15
refused 'WxHxR' Cam device 'TV Card' 640x480x15x
refused 'WxHxR' Cam device 'TV Card' 640X480X15
refused 'WxHxR' Cam device 'TV Card' 32768x480x15
refused 'WxHxR' Cam device 'TV Card' 640x480x-1
refused 'no profile Missing' Missing device 'TV Card'
status=0
"$tool" camera Cam device 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "camera Cam device without a name gave status $status"

# configure without a display says so and changes nothing.
cp "$file" "$home/before"
for platform in '' offscreen; do
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM="$platform" "$tool" configure Cam 2>"$home/err" || status=$?
  [ "$status" -eq 1 ] || fail "configure on '$platform' gave status $status"
  grep -qF 'configure needs a display' "$home/err" || fail "configure on '$platform': $(cat "$home/err")"
done
cmp -s "$file" "$home/before" || fail "configure changed the profile"
