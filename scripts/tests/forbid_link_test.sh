#!/bin/sh
# Configures the small project in forbid_link/ with one library forbidden to its top target.
#   forbid_link_test.sh SOURCE-DIR late|unlinked
set -u
source_dir=$1
forbidden=$2
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
output=$(cmake -S "$source_dir/scripts/tests/forbid_link" -B "$build" -DVORLANE_SOURCE_DIR="$source_dir" \
               -DFORBIDDEN="$forbidden" 2>&1)
status=$?
echo "$output"
if [ "$forbidden" = late ]; then
  [ $status -ne 0 ] && echo "$output" | grep -q "top must not link late, but does: top -> middle -> late"
else
  [ $status -eq 0 ]
fi
