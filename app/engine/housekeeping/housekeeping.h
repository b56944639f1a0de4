// The weekly schedule check, the archive of old day folders and the disk-space guard. The state
// lives as long as the program; the file work runs on a worker thread while this thread keeps the
// state, the log, the error reports, the progress window and the busy count. Widgets-free.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/engine/housekeeping/stills_cleanup.h"
#include "app/engine/seams/schedule_archive.h"

namespace vorlane {

class Clock;
class HousekeepingWorker;
class ProgressWindow;
class Settings;

inline constexpr const char* kArchiveSuccessful = "Archive Successful";
inline constexpr const char* kArchiveError = "Error archiving stills";
inline constexpr const char* kArchiveInProgress = "Archive already in progress";
inline constexpr const char* kDiskSpaceLow = "Disk Space low. Deleting old stills";
inline constexpr const char* kFreeSpaceUnknown = "Free disk space could not be read for ";
inline constexpr const char* kArchiveTargetUnusable = "Archive target folder not usable: ";

class Housekeeping final : public ScheduleArchive {
 public:
  // What the housekeeping works on; hooks left empty do nothing (monitoring reads false).
  struct Hooks {
    std::function<void(bool on)> setMonitoring;
    std::function<bool()> monitoring;
    // The count of running mail, upload and archive runs that the shutdown waits for.
    std::function<int32_t&()> busyCount;
    std::function<void()> saveProfile;
    std::function<void(const std::string& profile)> loadProfile;
    // Closes the main window through the normal shutdown.
    std::function<void()> closeMainWindow;
    std::function<std::unique_ptr<ProgressWindow>()> progressWindow;
    // Asked on the worker thread.
    FreeSpaceQuery freeSpace = FreeBytesOf;
  };

  Housekeeping(Settings& settings, const Clock& clock);
  ~Housekeeping() override;

  Hooks& Attach() { return hooks_; }

  void CheckSchedule() override;
  void CheckArchive() override;
  void CheckDiskSpace() override;
  // Deletes or moves the day folders on or before today - ArchiveAge; true when every folder went
  // and the run was not cancelled. One run at a time: a second one is refused.
  bool ArchiveStills();

  bool ScheduleState() const { return scheduleState_; }
  bool ArchiveRunning() const { return archiveRunning_; }
  HousekeepingWorker& Worker() { return *worker_; }

 private:
  bool RunArchive(ProgressWindow& window);
  void OnGuardBatch(const std::optional<GuardBatchResult>& result);

  Settings& settings_;
  const Clock& clock_;
  Hooks hooks_;
  std::unique_ptr<HousekeepingWorker> worker_;
  bool scheduleState_ = false;
  bool archivedThisMinute_ = false;
  bool archiveRunning_ = false;
  bool freeSpaceFailureLogged_ = false;
  int32_t ownBusyCount_ = 0;  // when no busy count is attached
};

}  // namespace vorlane
