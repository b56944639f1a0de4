// A temporary program folder ($VORLANE_HOME) and per-user store ($XDG_CONFIG_HOME), a fake clock and scripted message boxes for each test.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "app/common/daily_log.h"
#include "app/common/message_box.h"
#include "platform/time/clock.h"
#include "platform/files/files.h"
#include "platform/time/oledate.h"
#include "testpeers/temp_folder.h"

namespace vorlane::testing {

// The fields go through an OLE date and a `time_t`, so the result falls on a whole second, and the
// fake clock and the OLE dates in the tests share one conversion.
inline std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute,
                                                       int second) {
  return std::chrono::system_clock::from_time_t(OleToTimeT(FieldsToOle({year, month, day, hour, minute, second})));
}

class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.Path().empty());
    const char* old = std::getenv("VORLANE_HOME");
    // Copied at once, because the pointer from `getenv` may no longer hold after the `setenv`
    // below.
    if (old != nullptr) oldHome_ = old;
    // The trailing slash lets tests append a bare file name.
    folder_ = dir_.Path() + "/";
    ::setenv("VORLANE_HOME", folder_.c_str(), 1);
    // Tests that run at once must not see each other's "Profile", "SkipWizard" or "SkipTip".
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    if (oldConfig != nullptr) oldConfig_ = oldConfig;
    ::setenv("XDG_CONFIG_HOME", (folder_ + ".config").c_str(), 1);
    SetLogClock(&clock_);
  }
  void TearDown() override {
    // The log holds a pointer to `clock_`, a member of this fixture, so it must let go before the
    // fixture is destroyed.
    SetLogClock(nullptr);
    SetLogCameraSource({});
    // An empty saved string stands for a variable that was not set, so it is removed.
    if (oldHome_.empty()) ::unsetenv("VORLANE_HOME");
    else ::setenv("VORLANE_HOME", oldHome_.c_str(), 1);
    if (oldConfig_.empty()) ::unsetenv("XDG_CONFIG_HOME");
    else ::setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
  }

  std::string ReadText(const std::string& name) const {
    Bytes bytes;
    // The marker tells an unreadable file from an empty one.
    if (!ReadFileBytes(folder_ + name, bytes)) return "<missing>";
    return std::string(bytes.begin(), bytes.end());
  }

  TempFolder dir_;
  std::string folder_;
  std::string oldHome_;
  std::string oldConfig_;
  FakeClock clock_{LocalTime(2026, 12, 14, 10, 30, 5)};
  FakeMessageService boxes_;
  ScopedMessageService scopedBoxes_{boxes_};
};

}  // namespace vorlane::testing
