// A fresh folder for one test, removed with everything in it when the test ends.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/data/bytes.h"
#include "platform/files/files.h"

namespace vorlane::testing {

class TempFolder {
 public:
  // Made under `parent`, else in the system's temporary folder ($TMPDIR or /tmp). A folder that
  // cannot be made fails the test and leaves Path() empty.
  explicit TempFolder(const std::string& parent = "") {
    std::error_code error;
    const std::string base = parent.empty() ? std::filesystem::temp_directory_path(error).string() : parent;
    std::string pattern = (base.empty() ? std::string("/tmp") : base) + "/vorlane-test-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    EXPECT_FALSE(path_.empty()) << "cannot make a folder under " << base;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }

  // /dev/shm when it can be written, else "" (the system's temporary folder): a parent for tests
  // that make many thousand files.
  static std::string InMemoryParent() { return ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : ""; }

  // The folder, without a trailing "/".
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Writes the bytes to a new file in the folder and returns its path.
  std::string Write(const std::string& name, const Bytes& bytes) const {
    const std::string path = *this / name;
    EXPECT_TRUE(WriteFileBytes(path, bytes)) << "cannot write " << path;
    return path;
  }

 private:
  std::string path_;
};

}  // namespace vorlane::testing
