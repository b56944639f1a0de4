#!/bin/sh
# Runs scripts/check-layers on a copy of two small files in a temporary folder.
#   check_layers_test.sh CHECK-LAYERS upward|duplicate|clean
set -u
check=$1
case=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/platform" "$root/imaging"

if [ "$case" = clean ]; then
  cat > "$root/platform/low.h" <<'CODE'
#pragma once
namespace vorlane {
class High;  // a declaration only
enum class Kind { Plain };
class Low {
 public:
  struct Part {};
};
}  // namespace vorlane
CODE
  cat > "$root/imaging/high.h" <<'CODE'
#pragma once
#include "platform/low.h"
// #include "app/ui/window.h" in a comment
namespace vorlane {
namespace {
class Low {};  // an anonymous namespace's own
}  // namespace
class High : public Low {
  struct Part {};
};
}  // namespace vorlane
CODE
else
  cat > "$root/platform/low.h" <<'CODE'
#pragma once
#include <string>
#include "imaging/high.h"
namespace vorlane {
class Same {};
}  // namespace vorlane
CODE
  cat > "$root/imaging/high.h" <<'CODE'
#pragma once
namespace vorlane {

class Same
    : public Base {
  int value = 0;
};
}  // namespace vorlane
CODE
fi

output=$("$check" "$root")
status=$?
echo "$output"
case $case in
  clean)
    [ $status -eq 0 ] ;;
  upward)
    [ $status -eq 1 ] && echo "$output" | grep -qx 'platform/low.h:3: includes imaging/high.h (imaging/), a floor above platform/' ;;
  duplicate)
    [ $status -eq 1 ] && echo "$output" | grep -qx 'platform/low.h:5: class vorlane::Same is also declared at imaging/high.h:4' ;;
  *)
    echo "unknown case $case" >&2
    exit 2 ;;
esac
