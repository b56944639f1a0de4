#!/bin/sh
# 40 ticks on the moving box in motion mode: a line per tick, stills in day folders whose index.dat
# holds one record per still, every still a whole JPEG; the still scene leaves none.
set -eu
replay=$1
work=$(mktemp -d)
still=$(mktemp -d)
trap 'rm -rf "$work" "$still"' EXIT

out=$("$replay" --work "$work" --mode motion --synthetic moving-box --ticks 40 --delay 20)
printf '%s\n' "$out"
[ "$(printf '%s\n' "$out" | grep -c '^tick ')" -eq 40 ]
total=0
for folder in "$work"/Stills/*/; do
  day=$(basename "$folder")
  stills=$(ls "$folder" | grep -c '\.jpg$' || true)
  printf '%s\n' "$out" | grep -qx "$stills stills in $work/Stills/$day, index.dat $stills records"
  [ "$(stat -c %s "$folder/index.dat")" -eq $((stills * 4)) ]
  for file in "$folder"*.jpg; do djpeg "$file" >/dev/null; done
  total=$((total + stills))
done
[ "$total" -gt 5 ]
[ "$(printf '%s\n' "$out" | grep -c ', still ')" -eq "$total" ]

out=$("$replay" --work "$still" --synthetic still --ticks 20 --delay 20)
printf '%s\n' "$out" | tail -n 1 | grep -Eq "^0 stills in $still/Stills/[0-9]{6}, index.dat 0 records$"
