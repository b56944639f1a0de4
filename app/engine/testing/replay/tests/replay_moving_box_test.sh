#!/bin/sh
# 40 ticks on the moving box in motion mode: a line per tick, stills in one day folder whose
# index.dat holds one record per still, every still a whole JPEG; the still scene leaves none.
set -eu
replay=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

out=$("$replay" --work "$work" --mode motion --synthetic moving-box --ticks 40 --delay 20)
printf '%s\n' "$out"
[ "$(printf '%s\n' "$out" | grep -c '^tick ')" -eq 40 ]
summary=$(printf '%s\n' "$out" | tail -n 1)
day=$(ls "$work/Stills")
[ "$(printf '%s\n' "$day" | wc -l)" -eq 1 ]
stills=$(ls "$work/Stills/$day" | grep -c '\.jpg$')
[ "$stills" -gt 5 ]
[ "$summary" = "$stills stills in $work/Stills/$day, index.dat $stills records" ]
[ "$(stat -c %s "$work/Stills/$day/index.dat")" -eq $((stills * 4)) ]
[ "$(printf '%s\n' "$out" | grep -c ', still ')" -eq "$stills" ]
if command -v djpeg >/dev/null; then
  for still in "$work/Stills/$day"/*.jpg; do djpeg "$still" >/dev/null; done
fi

still=$(mktemp -d)
trap 'rm -rf "$work" "$still"' EXIT
out=$("$replay" --work "$still" --synthetic still --ticks 20 --delay 20)
printf '%s\n' "$out" | tail -n 1 | grep -Eq "^0 stills in $still/Stills/[0-9]{6}, index.dat 0 records$"
