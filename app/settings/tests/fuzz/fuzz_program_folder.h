// A temporary program folder ($VORLANE_HOME) with a "Profiles" folder for a fuzz target's runs, and
// message boxes answered without a display.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/common/message_box.h"

namespace vorlane {

struct FuzzProgramFolder {
  // name becomes part of the folder's name under /tmp.
  explicit FuzzProgramFolder(const std::string& name) {
    std::string made = "/tmp/" + name + ".XXXXXX";
    if (::mkdtemp(made.data()) == nullptr) abort();
    path = made + "/";
    ::setenv("VORLANE_HOME", path.c_str(), 1);
    std::filesystem::create_directories(path + "Profiles");
    InstallMessageService(&boxes);
  }
  std::string path;
  HeadlessMessageService boxes{[](const std::string&) {}};
};

}  // namespace vorlane
