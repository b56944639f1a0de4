// A temporary program folder ($VORLANE_HOME) with a "Profiles" folder for a fuzz target's runs, and
// message boxes answered without a display.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/common/message_box.h"

namespace vorlane {

struct FuzzProgramFolder {
  // name becomes part of the folder's name, under /dev/shm where there is one: the profile and the
  // files a run writes are made durable (fsync) each time, which costs nothing in memory and a
  // disk's latency elsewhere.
  explicit FuzzProgramFolder(const std::string& name) {
    const std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/";
    std::string made = base + name + ".XXXXXX";
    if (::mkdtemp(made.data()) == nullptr) abort();
    path = made + "/";
    ::setenv("VORLANE_HOME", path.c_str(), 1);
    std::filesystem::create_directories(path + "Profiles");
    InstallMessageService(&boxes);
  }
  // Gone with the run that made it (a crashed run leaves it for a look).
  ~FuzzProgramFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  FuzzProgramFolder(const FuzzProgramFolder&) = delete;
  FuzzProgramFolder& operator=(const FuzzProgramFolder&) = delete;

  std::string path;
  HeadlessMessageService boxes{[](const std::string&) {}};
};

}  // namespace vorlane
