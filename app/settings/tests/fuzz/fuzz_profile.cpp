// A profile file of any version, as another program or a damaged disk may have left it, read
// through Settings::ReadProfile as at start: every field ends set (read or default), never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/settings/settings.h"
#include "app/settings/tests/fuzz/fuzz_program_folder.h"
#include "platform/files/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vorlane::FuzzProgramFolder folder("fuzz_profile");
  if (!vorlane::WriteFileBytes(folder.path + "Profiles/Fuzz", vorlane::Bytes(data, data + size))) abort();
  // No copy of each damaged input is kept beside it: a long run would fill the folder.
  vorlane::Settings settings({.keepUnreadableCopy = false});
  settings.CurrentProfile = "Fuzz";
  settings.ReadProfile();
  return 0;
}
