/*
 * Turns periodic checks into monitoring switches, archive runs and disk clean-up, and reports the
 * results. The schedule and the archive time both lead to ArchiveStills, which hands day folders
 * to the worker one by one and waits for each in a nested event loop. Other checks can therefore
 * arrive in the middle of a run, which is why state flags are set before a run starts. The disk
 * guard instead posts a single job and returns; its result comes back later on this thread. It
 * stays idle while an archive runs or the worker is busy.
 */
#include "app/engine/housekeeping/housekeeping.h"

#include <ctime>
#include <filesystem>

#include "app/common/daily_log.h"
#include "app/common/error_report.h"
#include "app/engine/housekeeping/day_strings.h"
#include "app/engine/housekeeping/housekeeping_worker.h"
#include "app/engine/seams/progress_window.h"
#include "app/settings/settings.h"
#include "platform/time/clock.h"
#include "platform/time/date_text.h"
#include "platform/core/errors.h"
#include "platform/files/files.h"

namespace vorlane {
namespace {

std::tm LocalTime(const Clock& clock) {
  const std::time_t t = std::chrono::system_clock::to_time_t(clock.Now());
  std::tm local{};
  ::localtime_r(&t, &local);
  return local;
}

// Today minus the days in the local calendar, at noon (clear of any clock change).
std::tm CutoffDay(const Clock& clock, int32_t days) {
  std::tm day = LocalTime(clock);
  // The day may drop to zero or below; mktime carries it into the earlier month. 5 March minus 10
  // days is day -5, which becomes 23 February in a common year.
  day.tm_mday -= days;
  day.tm_hour = 12;
  day.tm_min = 0;
  day.tm_sec = 0;
  // -1 makes mktime work out daylight saving for the target day, since today's flag need not hold
  // there.
  day.tm_isdst = -1;
  std::mktime(&day);
  return day;
}

std::string YyMmDd(const std::tm& day) {
  char text[40];
  std::snprintf(text, sizeof text, "%02d%02d%02d", day.tm_year % 100, day.tm_mon + 1, day.tm_mday);
  return text;
}

std::string HhMm(int hour, int minute) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
  return text;
}

// A folder at or under the other, by their resolved paths.
bool IsInside(const std::string& folder, const std::string& tree) {
  std::error_code error;
  const std::filesystem::path f = std::filesystem::weakly_canonical(folder, error);
  // A path that can't be resolved counts as inside, so the caller refuses it as an archive target.
  if (error) return true;
  const std::filesystem::path t = std::filesystem::weakly_canonical(tree, error);
  if (error) return true;
  auto fi = f.begin();
  for (auto ti = t.begin(); ti != t.end(); ++ti, ++fi) {
    if (ti->empty()) continue;  // the trailing separator
    // Whole path components are compared, not characters, so "/data/stills2" is not taken to lie
    // inside "/data/stills".
    if (fi == f.end() || *fi != *ti) return false;
  }
  return true;
}

// An archive target must be an absolute folder outside the stills tree.
bool UsableTarget(const std::string& target, const std::string& stillsFolder) {
  return !target.empty() && target.front() == '/' && !IsInside(target, stillsFolder);
}

}  // namespace

Housekeeping::Housekeeping(Settings& settings, const Clock& clock)
    : settings_(settings), clock_(clock), worker_(std::make_unique<HousekeepingWorker>()) {}

Housekeeping::~Housekeeping() = default;

void Housekeeping::CheckSchedule() {
  ProcedureTrap trap("CheckSchedule", "Common");
  try {
    const Settings& s = settings_;
    trap.Step(10);
    if (!s.ScheduleEnabled) return;
    const WeekDays days{s.ScheduleDay1, s.ScheduleDay2, s.ScheduleDay3, s.ScheduleDay4,
                        s.ScheduleDay5, s.ScheduleDay6, s.ScheduleDay7};
    const bool scheduled = IsScheduled(clock_.Now(), days);
    // Acts on changes only. The state starts as false, so a first check within scheduled time
    // switches monitoring on, while one outside it leaves monitoring as it is. A manual switch in
    // between also stands until the next change.
    if (scheduled == scheduleState_) return;
    trap.Step(20);
    if (hooks_.setMonitoring) hooks_.setMonitoring(scheduled);
    // Stored after the hook, so a hook that throws is tried again at the next check, and before
    // the archive, so a check arriving during that run sees no change.
    scheduleState_ = scheduled;
    if (scheduled) {
      trap.Step(30);
      // ArchiveWhen selects the trigger: 1 archives when the scheduled period starts, 0 when it
      // ends, 2 at the fixed time that CheckArchive watches.
      if (s.ArchiveEnabled && s.ArchiveWhen == 1) ArchiveStills();
      return;
    }
    trap.Step(40);
    if (settings_.ArchiveEnabled && settings_.ArchiveWhen == 0) ArchiveStills();
    trap.Step(50);
    switch (settings_.ScheduleFinishAction) {
      case 1:
        if (hooks_.closeMainWindow) hooks_.closeMainWindow();
        break;
      case 2: {
        // Copied before the hooks run, so the profile loaded is the one chosen here even if saving
        // or loading changes the settings.
        const std::string profile = settings_.ScheduleFinishProfile;
        if (hooks_.saveProfile) hooks_.saveProfile();
        trap.Step(60);
        if (hooks_.loadProfile) hooks_.loadProfile(profile);
        break;
      }
      default:
        break;
    }
  } catch (...) {
    trap.Report();
  }
}

void Housekeeping::CheckArchive() {
  ProcedureTrap trap("CheckArchive", "Common");
  try {
    if (settings_.ArchiveWhen != 2 || !settings_.ArchiveEnabled) return;
    trap.Step(10);
    const DateFields at = OleToFields(settings_.ArchiveAt);
    const std::tm now = LocalTime(clock_);
    const bool sameMinute = HhMm(at.hour, at.minute) == HhMm(now.tm_hour, now.tm_min);
    // The flag holds until a check falls in another minute. With 03:00 set, checks at 03:00:10 and
    // 03:00:40 start one run and the check at 03:01 rearms it. A check has to land within the set
    // minute for the run to start.
    if (archivedThisMinute_) {
      if (!sameMinute) archivedThisMinute_ = false;
    } else if (sameMinute) {
      // Set before the run, because its nested event loop can deliver another check in the same
      // minute.
      archivedThisMinute_ = true;
      trap.Step(20);
      ArchiveStills();
    }
  } catch (...) {
    trap.Report();
  }
}

bool Housekeeping::ArchiveStills() {
  // The nested event loop lets a second request in while a run is under way; it is logged and
  // refused instead of queued.
  if (archiveRunning_) {
    WriteLog(kArchiveInProgress);
    return false;
  }
  archiveRunning_ = true;
  // The reference is fetched once, so the increment and the decrement reach the same counter even
  // if the hook is replaced during the run.
  int32_t& busy = hooks_.busyCount ? hooks_.busyCount() : ownBusyCount_;
  ++busy;
  std::unique_ptr<ProgressWindow> window;
  if (settings_.MainShowStatus && hooks_.progressWindow) window = hooks_.progressWindow();
  // The hidden window lets RunArchive report progress without testing for null.
  if (!window) window = std::make_unique<HiddenProgressWindow>();
  bool success = false;
  try {
    window->Start("Archive Status", true);
    success = RunArchive(*window);
  } catch (...) {
    // Both marks are undone before the exception travels on; otherwise later archives would be
    // refused and the count would never return to zero.
    --busy;
    archiveRunning_ = false;
    throw;
  }
  const char* outcome = success ? kArchiveSuccessful : kArchiveError;
  WriteLog(outcome);
  window->AddItem(outcome);
  window->Finished(success);
  --busy;
  archiveRunning_ = false;
  return success;
}

bool Housekeeping::RunArchive(ProgressWindow& window) {
  const std::tm cutoff = CutoffDay(clock_, settings_.ArchiveAge);
  const DateFields cutoffFields{cutoff.tm_year + 1900, cutoff.tm_mon + 1, cutoff.tm_mday, 0, 0, 0};
  window.AddItem("Removing stills on or before " + GeneralDateText(FieldsToOle(cutoffFields)));
  const std::string last = YyMmDd(cutoff);
  // The settings are copied up front because the event loop runs between folders and they may
  // change; one run keeps to one source, mode and target.
  const std::string stills = settings_.ActiveFolders().StillsFolder;
  const int32_t how = settings_.ArchiveHow;
  const std::string archiveTo = settings_.ArchiveTo;
  if (how == 1 && !UsableTarget(archiveTo, stills)) {
    window.AddItem(kArchiveTargetUnusable + archiveTo);
    return false;
  }

  std::vector<std::string> folders;
  // The job writes to a local by reference, so this relies on RunAndWait not returning before the
  // job has ended. The same holds for gone below.
  worker_->RunAndWait([&folders, stills] { folders = ListDayFolders(stills); });
  bool success = true;
  for (const std::string& folder : folders) {
    // Both sides are "yymmdd", so text order is date order within a century. On 15 March 2024 with
    // an age of 10 the limit is "240305": that folder still goes, "240306" stays.
    if (folder > last) continue;  // a later day
    bool gone = false;
    if (how == 0) {
      window.AddItem("Removing " + folder);
      worker_->RunAndWait([&gone, stills, folder] { gone = RemoveDayFolder(stills, folder); });
      if (!gone) window.AddItem("Error removing " + folder);
    } else if (how == 1) {
      window.AddItem("Moving " + folder);
      const std::string target = JoinPath(archiveTo, folder);
      worker_->RunAndWait([&gone, stills, folder, target] { gone = MoveDayFolder(stills, folder, target); });
      if (!gone) window.AddItem("Error moving " + folder);
    } else {
      // Other modes touch no files and count as success.
      gone = true;
    }
    // One failed folder makes the whole run unsuccessful, but the later folders are still tried.
    if (!gone) success = false;
    // Cancelling takes effect between folders; the one in progress is finished first.
    if (window.Canceled()) return false;
  }
  return success;
}

void Housekeeping::CheckDiskSpace() {
  ProcedureTrap trap("CheckDiskSpace", "Common");
  try {
    if (!settings_.ArchiveDiskMonitor || !hooks_.monitoring || !hooks_.monitoring()) return;
    // The guard waits for a running archive and for its own last batch.
    if (archiveRunning_ || worker_->Busy()) return;
    trap.Step(10);
    const Folders& folders = settings_.ActiveFolders();
    const std::string working = folders.WorkingFolder;
    const std::string stills = folders.StillsFolder;
    // The setting is in units of 1024 * 1024 bytes, so 500 becomes 524288000. Calculating in
    // double avoids an integer overflow in the multiplication.
    const auto limit = static_cast<uint64_t>(static_cast<double>(settings_.ArchiveDiskSpace) * 1024.0 * 1024.0);
    // The worker gets its own copy of the query and so doesn't reach into the hooks from its
    // thread.
    auto query = hooks_.freeSpace;
    // Shared ownership keeps the results alive after this method returns. The worker fills them
    // before the done part reads them, so they need no lock of their own.
    auto result = std::make_shared<std::optional<GuardBatchResult>>();
    auto queryFailed = std::make_shared<bool>(false);
    worker_->Post(
        [query, working, stills, limit, result, queryFailed] {
          const std::optional<uint64_t> free = query ? query(working) : std::nullopt;
          if (!free) {
            *queryFailed = true;
            return;
          }
          if (*free < limit) *result = RemoveOldestStills(stills);
        },
        [this, result, queryFailed, working] {
          if (*queryFailed) {
            // Logged once per run of failures; the next successful reading rearms the message.
            if (!freeSpaceFailureLogged_) WriteLog(kFreeSpaceUnknown + working);
            freeSpaceFailureLogged_ = true;
            return;
          }
          freeSpaceFailureLogged_ = false;
          OnGuardBatch(*result);
        });
  } catch (...) {
    trap.Report();
  }
}

void Housekeeping::OnGuardBatch(const std::optional<GuardBatchResult>& result) {
  // No result means there was enough space and nothing was removed.
  if (!result) return;
  WriteLog(kDiskSpaceLow);
  if (!result->folderLeft) return;
  ProcedureTrap trap("CheckDiskSpace", "Common");
  try {
    // Thrown and caught on the spot so that the trap reports from inside a catch block, as in the
    // other checks.
    throw ComError(75, "Path/File access error");
  } catch (...) {
    trap.Report(result->folder);
  }
}

}  // namespace vorlane
