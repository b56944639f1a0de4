#!/bin/sh
# A wrong command line ends with status 2, the reason and the usage, and touches nothing.
set -eu
replay=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for args in "--mode motion --synthetic still --ticks 3" "--work $work/x --synthetic cube --ticks 3" \
            "--work $work/x --synthetic still --ticks 0"; do
  status=0
  # shellcheck disable=SC2086
  "$replay" $args >/dev/null 2>"$work/err" || status=$?
  [ "$status" -eq 2 ]
  grep -q '^vorlane-replay: ' "$work/err"
  grep -q '^usage: vorlane-replay --work DIR' "$work/err"
done
[ ! -e "$work/x" ]
"$replay" --help | grep -q '^usage: vorlane-replay'
status=0
"$replay" --work "$work/y" --frames "$work/none" --ticks 3 2>"$work/err" || status=$?
[ "$status" -eq 1 ]
grep -q "^vorlane-replay: The frame folder $work/none does not exist" "$work/err"
