#!/bin/sh
# vorlane-profile set and camera: good values of each type reach the profile (mode 0600) and show
# in dump; a refused call names the bad pair in one line, exits 1 and leaves the file byte for
# byte; passwords come from standard input only and are never printed.
set -eu
tool=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export VORLANE_HOME="$home"
"$tool" new Cam
file="$home/Profiles/Cam"
[ -f "$file" ]

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# good <dump line> <arguments of set...>
good() {
  line=$1
  shift
  "$tool" set Cam "$@" </dev/null || fail "set $*"
  [ "$(stat -c %a "$file")" = 600 ] || fail "mode after set $*"
  "$tool" dump Cam | grep -qxF "$line" || fail "dump lacks '$line' after set $*"
}

# refused <command> <text the error line names> <arguments...>
refused() {
  command=$1
  want=$2
  shift 2
  cp "$file" "$home/before"
  status=0
  "$tool" "$command" "$@" </dev/null 2>"$home/err" || status=$?
  [ "$status" -eq 1 ] || fail "$command $* gave status $status"
  [ "$(wc -l <"$home/err")" -eq 1 ] || fail "$command $*: $(cat "$home/err")"
  grep -qF -- "$want" "$home/err" || fail "$command $*: error does not name '$want': $(cat "$home/err")"
  cmp -s "$file" "$home/before" || fail "$command $* changed the profile"
}

good 'MainAutoStart = True' MainAutoStart=True
good 'MainAutoStart = False' MainAutoStart=0
good 'MainAutoStart = True' MainAutoStart=-1
good 'MainSaveQuality = 90' MainSaveQuality=90
good 'WinMenuX = -2147483648' WinMenuX=-2147483648
good 'MainDetectDelay = 60000' MainDetectDelay=60000
good 'DetectionCloudFilterLevel = 0.25' DetectionCloudFilterLevel=0.25
good 'PTZHomePan = -12.5' PTZHomePan=-12.5
good 'MapLastClear = 2026-12-14 10:30:05' 'MapLastClear=2026-12-14 10:30:05'
good 'FTPSchedStart = 08:15:00' FTPSchedStart=08:15:00
good 'EmailMessageSubject = "Bewegung in der Küche"' 'EmailMessageSubject=Bewegung in der Küche'
good 'DetectionMode = 1' DetectionMode=1 MainAutoStart=False
"$tool" dump Cam | grep -qxF 'MainAutoStart = False' || fail "second pair of one call"

refused set 'NoSuchField' Cam NoSuchField=1
refused set 'MainAutoStart' Cam MainAutoStart
refused set 'MainAutoStart=yes' Cam MainAutoStart=yes
refused set 'MainSaveQuality=40000' Cam MainSaveQuality=40000
refused set 'MainSaveQuality=ten' Cam MainSaveQuality=ten
refused set 'MainDetectDelay=2147483648' Cam MainDetectDelay=2147483648
# Ranges as the settings window holds them.
refused set 'MainDetectDelay -5 is outside 0 to 60000' Cam MainDetectDelay=-5
refused set 'DetectionBlockSize 8 is above DetectionStepSize 4' Cam DetectionBlockSize=8 DetectionStepSize=4
refused set 'MainDetectDelay=' Cam MainDetectDelay=
refused set 'DetectionCloudFilterLevel=1e39' Cam DetectionCloudFilterLevel=1e39
refused set 'PTZHomePan=nan' Cam PTZHomePan=nan
refused set 'PTZHomePan=inf' Cam PTZHomePan=inf
refused set 'MapLastClear' Cam 'MapLastClear=2026-02-30 10:00:00'
refused set 'FTPSchedStart' Cam FTPSchedStart=24:00:00
refused set 'EmailMessageSubject' Cam "EmailMessageSubject=$(printf 'bad \377 byte')"
refused set 'CurrentProfile' Cam CurrentProfile=Other
refused set 'PTZSettings' Cam PTZSettings=00
refused set 'PTZPresets' Cam PTZPresets=none
refused set 'Masks' Cam Masks=none
# Nothing is written when a later pair is bad.
refused set 'MainSaveQuality=x' Cam MainAutoStart=True MainSaveQuality=x
# A password in the arguments is refused and not printed.
refused set 'FTPPassword' Cam FTPPassword=hunter2
if grep -q hunter2 "$home/err"; then fail "the refused password was printed"; fi

# A password from standard input: stored scrambled, masked in dump.
cp "$file" "$home/before"
printf 'S3cr3t-pw\n' | "$tool" set Cam FTPPassword=- >"$home/out" 2>&1 || fail "password from standard input"
[ ! -s "$home/out" ] || fail "set printed: $(cat "$home/out")"
! cmp -s "$file" "$home/before" || fail "the password was not stored"
if grep -q 'S3cr3t-pw' "$file"; then fail "the password is in the profile in clear"; fi
"$tool" dump Cam | grep -qxF 'FTPPassword = ****' || fail "dump shows the password"
refused set 'FTPPassword=-' Cam FTPPassword=-

# A missing profile, and names that are no plain file name.
refused set 'no profile Missing' Missing MainAutoStart=True
[ ! -e "$home/Profiles/Missing" ] || fail "set made a profile"
refused set 'no profile ../Cam' ../Cam MainAutoStart=True
refused camera 'no profile a/b' a/b http://127.0.0.1/cam

# camera: the address escaped as a Capture Parameters value.
"$tool" camera Cam 'mjpg://127.0.0.1:8090/cam?a=1|b=%25'
"$tool" dump Cam | grep -qxF 'Driver = "Network device"' || fail "camera sets Driver"
"$tool" dump Cam | grep -qxF 'DriverParameters = "URL=mjpg://127.0.0.1:8090/cam?a%3D1%7Cb%3D%2525"' ||
  fail "camera sets DriverParameters: $("$tool" dump Cam | grep DriverParameters)"
[ "$(stat -c %a "$file")" = 600 ] || fail "mode after camera"
# From standard input, with a log-in that dump masks.
printf 'elmo://viewer:s3cret@127.0.0.1:3491\n' | "$tool" camera Cam - >"$home/out" 2>&1 || fail "camera -"
[ ! -s "$home/out" ] || fail "camera printed: $(cat "$home/out")"
"$tool" dump Cam >"$home/dump"
grep -qxF 'DriverParameters = "URL=elmo://viewer:****@127.0.0.1:3491"' "$home/dump" || fail "dump masks the log-in"
if grep -q s3cret "$home/dump"; then fail "dump shows the camera password"; fi
refused camera 'camera address' Cam 'file:///etc/passwd'
refused camera 'camera address' Cam "$(printf 'http://127.0.0.1/cam\nx')"
"$tool" camera Cam builtin
"$tool" dump Cam | grep -qxF 'Driver = "Error"' || fail "camera builtin"

# Unreadable profiles are refused and left byte for byte, with no copy beside them: cut short,
# random bytes whose version reads below 0, plain text, and a version from the future.
good_file=$home/good
cp "$file" "$good_file"
for damage in cut random text newer; do
  case $damage in
    cut) head -c 13000 "$good_file" >"$file" ;;
    random) { printf '\001\002\003\234'; head -c 4000 /dev/urandom; } >"$file" ;;
    text) printf '[Settings]\nDriver=Fake Camera\n' >"$file" ;;
    newer) { printf '\347\003\000\000'; tail -c +5 "$good_file"; } >"$file" ;;
  esac
  refused set 'cannot be read' Cam MainAutoStart=True
  refused camera 'cannot be read' Cam builtin
  ls "$home/Profiles" | grep -q unreadable && fail "$damage: a copy was made beside the profile"
done
cp "$good_file" "$file"
