// A profile file of any version, as another program or a damaged disk may have left it, read
// through Settings::ReadProfile as at start: every field ends set (read or default), never a crash.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/common/message_box.h"
#include "app/settings/settings.h"
#include "platform/files.h"

namespace {

struct ProgramFolder {
  ProgramFolder() {
    std::string made = "/tmp/fuzz_profile.XXXXXX";
    if (::mkdtemp(made.data()) == nullptr) abort();
    path = made + "/";
    ::setenv("VORLANE_HOME", path.c_str(), 1);
    std::filesystem::create_directories(path + "Profiles");
    vorlane::InstallMessageService(&boxes);
  }
  std::string path;
  vorlane::HeadlessMessageService boxes{[](const std::string&) {}};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ProgramFolder folder;
  if (!vorlane::WriteFileBytes(folder.path + "Profiles/Fuzz", vorlane::Bytes(data, data + size))) abort();
  vorlane::Settings settings;
  settings.CurrentProfile = "Fuzz";
  settings.ReadProfile();
  return 0;
}
