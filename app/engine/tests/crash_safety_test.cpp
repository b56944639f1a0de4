// Saves interrupted the hard way: crash_saver saves in a loop and is killed with SIGKILL after a
// random number of finished saves, many times over one program folder; then the files it leaves
// are checked as the next start would find them. And saves on a full disk (a file-size limit).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/common/daily_log.h"
#include "app/engine/stills/frame_jpeg.h"
#include "app/engine/stills/still_files.h"
#include "app/engine/tests/crash_saver_texts.h"
#include "app/engine/tests/file_size_limit.h"
#include "app/settings/settings.h"
#include "imaging/dib_section.h"
#include "imaging/digital_signature.h"
#include "imaging/intel_jpeg_library.h"
#include "platform/core/errors.h"
#include "platform/files/files.h"
#include "playback/history_format.h"
#include "testpeers/temp_folder.h"

extern char** environ;

namespace vorlane {
namespace {

using ::testing::HasSubstr;
using testing::FileSizeLimit;

constexpr int kRounds = 30;
constexpr int kMostSavesBeforeKill = 8;

// One running crash_saver and the read end of its report pipe.
class Saver {
 public:
  Saver(const char* mode, const std::string& folder, uint32_t next) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    const std::string number = std::to_string(next);
    char* argv[] = {const_cast<char*>(VORLANE_CRASH_SAVER), const_cast<char*>(mode), const_cast<char*>(folder.c_str()),
                    const_cast<char*>(number.c_str()), nullptr};
    if (::posix_spawn(&pid_, VORLANE_CRASH_SAVER, &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    reports_ = fds[0];
  }
  ~Saver() {
    Kill();
    if (reports_ >= 0) ::close(reports_);
  }

  bool Running() const { return pid_ > 0 && reports_ >= 0; }
  // The number of the next finished save; nothing when the saver ended.
  std::optional<uint32_t> NextReport() {
    uint8_t bytes[4];
    size_t got = 0;
    while (got < sizeof bytes) {
      const ssize_t n = ::read(reports_, bytes + got, sizeof bytes - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return std::nullopt;
      got += static_cast<size_t>(n);
    }
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  }
  // SIGKILL, then reaps; true when the saver was still running (not ended on its own).
  bool Kill() {
    if (pid_ <= 0) return false;
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  pid_t pid_ = -1;
  int reports_ = -1;
};

std::vector<std::string> FilesLike(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  int32_t count = 0;
  int64_t total = 0;
  ListFiles(names, folder, pattern, count, total);
  return names;
}

class CrashSafetyTest : public ::testing::Test {
 protected:
  void TearDown() override { SetLogClock(nullptr); }

  // Runs a saver until it reported 1..kMostSavesBeforeKill saves, then kills it; the number of
  // the last save it finished.
  uint32_t SaveAndKill(const char* mode, uint32_t next) {
    Saver saver(mode, folder_, next);
    EXPECT_TRUE(saver.Running());
    const int saves = 1 + static_cast<int>(random_() % kMostSavesBeforeKill);
    uint32_t last = next;
    for (int i = 0; i < saves; ++i) {
      const std::optional<uint32_t> report = saver.NextReport();
      if (!report) {
        ADD_FAILURE() << "the saver ended on its own";
        return last;
      }
      last = *report;
    }
    EXPECT_TRUE(saver.Kill());
    // The saver runs ahead of the reports read: the ones still in the pipe are saves it finished.
    while (const std::optional<uint32_t> report = saver.NextReport()) last = *report;
    return last;
  }

  testing::TempFolder dir_;
  const std::string folder_ = dir_.Path() + "/";
  std::mt19937 random_{48};
};

TEST_F(CrashSafetyTest, AKilledProfileSaveLeavesTheOldOrTheNewProfile) {
  uint32_t next = 0;
  for (int round = 0; round < kRounds; ++round) {
    const uint32_t last = SaveAndKill("profile", next);
    SCOPED_TRACE("round " + std::to_string(round) + ", last save " + std::to_string(last));

    // The next start removes what the killed write left, and only that.
    RemoveProfileTempFiles(folder_);
    EXPECT_THAT(FilesLike(folder_, ".profile-*"), ::testing::IsEmpty());

    Folders folders = Folders::Of(folder_);
    Settings read(SettingsServices{.folders = &folders});
    read.CurrentProfile = kCrashProfileName;
    read.ReadProfile();
    const bool asLast = read.OverlayText == CrashOverlayText(last) && read.ScheduleDay7 == CrashScheduleText(last);
    const bool asNext =
        read.OverlayText == CrashOverlayText(last + 1) && read.ScheduleDay7 == CrashScheduleText(last + 1);
    EXPECT_TRUE(asLast || asNext) << "overlay text read: " << read.OverlayText.substr(0, 20);
    next = last + 1;
  }
}

TEST_F(CrashSafetyTest, AKilledStillSaveKeepsEveryIndexedStillWhole) {
  uint32_t next = 0;
  const std::string day = folder_ + "Stills/240315/";
  for (int round = 0; round < kRounds; ++round) {
    const uint32_t last = SaveAndKill("stills", next);
    SCOPED_TRACE("round " + std::to_string(round) + ", last save " + std::to_string(last));

    Bytes index;
    ASSERT_TRUE(ReadFileBytes(day + "index.dat", index));
    EXPECT_EQ(index.size() % IndexRecordSize, 0U);
    // Every reported still is indexed (a restart may add a second still in a killed one's second).
    EXPECT_GE(index.size() / IndexRecordSize, last + 1);
    std::set<std::string> indexed;
    for (size_t at = 0; at + IndexRecordSize <= index.size(); at += IndexRecordSize) {
      const IndexRecord record{index[at], index[at + 1], index[at + 2], index[at + 3]};
      const std::string name = StillFileName(2024, 3, 15, record, true);
      ASSERT_FALSE(name.empty()) << "record " << at / IndexRecordSize << " is not valid";
      EXPECT_TRUE(indexed.insert(name).second) << name << " indexed twice";
      Bytes still;
      ASSERT_TRUE(ReadFileBytes(day + name, still)) << name << " is indexed but missing";
      DIBSection picture;
      EXPECT_TRUE(LoadJPGFromBytes(picture, still)) << name << " does not decode";
      std::string trailer;
      EXPECT_TRUE(ReadSignature(day + name, trailer)) << name << " has no trailer";
    }
    // No still file is cut short, indexed or not: a scan of the day (when its index is lost)
    // finds whole stills only.
    for (const std::string& name : FilesLike(day, "*.jpg")) {
      if (indexed.count(name) != 0) continue;
      Bytes still;
      DIBSection picture;
      std::string trailer;
      EXPECT_TRUE(ReadFileBytes(day + name, still) && ReadSignature(day + name, trailer) &&
                  LoadJPGFromBytes(picture, still))
          << name << " (not indexed) is not a whole still";
    }
    next = last + 1;
  }
}

TEST_F(CrashSafetyTest, AFullDiskKeepsTheProfileAndStillsResumeWithRoom) {
  Folders folders = Folders::Of(folder_);
  folders.StillsFolder = folder_ + "Stills/";
  Settings settings(SettingsServices{.folders = &folders});
  settings.CurrentProfile = kCrashProfileName;
  settings.OverlayText = CrashOverlayText(1);
  settings.Save();
  Bytes good;
  ASSERT_TRUE(ReadFileBytes(folders.ProfilesFolder + kCrashProfileName, good));

  settings.MainGUID = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";
  settings.MainSaveQuality = 75;
  DIBSection frame;
  ASSERT_TRUE(frame.Create(64, 48));
  frame.RandomiseBits(false);
  FrameJpeg jpeg;
  FakeClock clock(CrashStillsStart());
  SetLogClock(&clock);
  StillFiles stills(settings, frame, jpeg, clock);
  stills.SaveMotionImage(true);  // one still while there is room

  {
    // Below a still's size, above the log's.
    FileSizeLimit full(1500);
    settings.OverlayText = CrashOverlayText(2);
    EXPECT_THROW(settings.Save(), ComError);
    for (int i = 1; i <= 3; ++i) {
      clock.SetNow(CrashStillsStart() + std::chrono::seconds(i));
      stills.SaveMotionImage(true);
    }
  }
  Bytes kept;
  ASSERT_TRUE(ReadFileBytes(folders.ProfilesFolder + kCrashProfileName, kept));
  EXPECT_EQ(kept, good);
  EXPECT_THAT(FilesLike(folder_, ".profile-*"), ::testing::IsEmpty());
  Bytes log;
  ASSERT_TRUE(ReadFileBytes(ProgramFolder() + LogFileName(OleNow(clock)), log));
  const std::string logText(log.begin(), log.end());
  EXPECT_THAT(logText, HasSubstr("There was an error saving the settings file\r\n"));
  EXPECT_THAT(logText, HasSubstr(std::string(kCrashProfileName) + " is kept as it was: File too large"));
  EXPECT_THAT(logText, HasSubstr("Still not saved: " + folders.StillsFolder + "240315/2403150930011.jpg: File too large"));

  // Room again: the next still is saved and indexed behind the one from before.
  clock.SetNow(CrashStillsStart() + std::chrono::seconds(4));
  stills.SaveMotionImage(true);
  EXPECT_EQ(FilesLike(folders.StillsFolder + "240315", "*.jpg"),
            (std::vector<std::string>{"2403150930001.jpg", "2403150930041.jpg"}));
  Bytes index;
  ASSERT_TRUE(ReadFileBytes(folders.StillsFolder + "240315/index.dat", index));
  EXPECT_EQ(index, (Bytes{9, 30, 0, 1, 9, 30, 4, 1}));
}

}  // namespace
}  // namespace vorlane
