// vorlane-profile: prints a profile's fields, or saves a new default profile.
//   vorlane-profile dump <name|path>
//   vorlane-profile new <name>
#include <cstdio>
#include <string>

#include "app/settings/profile_dump.h"
#include "app/settings/profile_path.h"
#include "app/settings/settings.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: vorlane-profile dump <name|path>\n       vorlane-profile new <name>\n");
  return 2;
}

// Reads without the key: passwords are shown masked, so no key file is needed or made.
int Dump(const std::string& target) {
  vorlane::Folders folders = vorlane::Folders::Of();
  std::string name = target;
  if (target.find('/') != std::string::npos) {
    folders.ProfilesFolder = vorlane::WithSeparator(vorlane::ParentFolder(target));
    name = vorlane::FileNameOf(target);
  }
  if (!vorlane::IsBareFileName(name) || !vorlane::FileExists(vorlane::ProfilePath(folders.ProfilesFolder, name))) {
    std::fprintf(stderr, "vorlane-profile: no profile %s\n", target.c_str());
    return 1;
  }
  vorlane::Settings settings({.folders = &folders, .passwordsScrambled = true});
  settings.CurrentProfile = name;
  settings.ReadProfile();
  std::fputs(vorlane::DumpSettings(settings).c_str(), stdout);
  return 0;
}

int New(const std::string& name) {
  vorlane::Folders folders = vorlane::Folders::Of();
  if (vorlane::IsBareFileName(name) && vorlane::FileExists(vorlane::ProfilePath(folders.ProfilesFolder, name))) {
    std::fprintf(stderr, "vorlane-profile: the profile %s already exists\n", name.c_str());
    return 1;
  }
  vorlane::Settings settings({.folders = &folders});
  settings.CurrentProfile = name;
  settings.ReadProfile();
  settings.Save();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Usage();
  const std::string command = argv[1];
  try {
    if (command == "dump") return Dump(argv[2]);
    if (command == "new") return New(argv[2]);
  } catch (const vorlane::ComError& error) {
    std::fprintf(stderr, "vorlane-profile: %s\n", error.text.c_str());
    return 1;
  }
  return Usage();
}
