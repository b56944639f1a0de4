#!/bin/sh
# player_shots.sh VORLANE_PLAYER OUT_DIR: the player and its calendar on a made-up day of stills,
# saved as OUT_DIR/player-dialog.png and OUT_DIR/calendar.png.
set -eu
player="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
stills="$(mktemp -d)"
trap 'rm -rf "$stills"' EXIT
"$here/../../scripts/make-still-day" "$stills" 20241105
mkdir -p "$out"
"$player" "$stills" 20241105 --markers 06:00 18:00 --screenshot "$out/player-dialog.png" \
  --calendar-screenshot "$out/calendar.png"
