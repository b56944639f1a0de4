#include <cstdio>

#include "vorlane_version.h"

int main() {
  std::printf("Vorlane %d.%d build %d\n", vorlane::kVersionMajor, vorlane::kVersionMinor, vorlane::kVersionBuild);
  return 0;
}
