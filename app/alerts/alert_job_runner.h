// The program's alert jobs: e-mail, FTP upload, execute, sound and dial-up, each with its run
// flag, its enable switch and its trigger or interval. Made before the engine and attached to
// the engine's state after it. Runs on the user-interface thread; waits let window messages run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/alerts/mail_order.h"
#include "app/engine/seams/alert_jobs.h"
#include "app/engine/seams/progress_window.h"

namespace vorlane {

class Dialer;
class Engine;
class EngineTimer;
class FIFO;
class Settings;
class Trigger;
class Triggers;
struct MonitoringState;

// The last `amount` stills of the ring (names relative to the stills folder, oldest first),
// skipping slots never written.
std::vector<std::string> RecentStillNames(const FIFO& recentImages, int32_t amount);

class AlertJobRunner final : public AlertJobs {
 public:
  struct Services {
    // Plays a sound file without waiting (PlaySoundFile).
    std::function<void(const std::string& path)> playSound;
    // A new progress window for one upload run; none gives a window that shows nothing.
    std::function<std::unique_ptr<ProgressWindow>()> progressWindow;
    // The mail program of the system mail route.
    std::string sendmailPath = "/usr/sbin/sendmail";
    // The dial-up connections; none gives nmcli's.
    Dialer* dialer = nullptr;
    // The limit of one dial; none gives a Qt timer.
    std::function<std::unique_ptr<EngineTimer>()> dialLimitTimer;
  };

  // The triggers are read at every call: a profile read replaces them.
  AlertJobRunner(Settings& settings, Triggers& triggers, Services services);
  ~AlertJobRunner() override;

  // The counters, busy count and recent stills of the engine; until then the runner keeps its own.
  void Attach(MonitoringState& state, const FIFO& recentImages);
  void AttachEngine(Engine& engine);

  void PlayAudioAlarm() override;
  void DialUpAndAlert() override;
  bool RunProgramAlert(bool force) override;
  bool SendEmailAlert(bool force) override;
  bool UploadImages(bool force) override;
  std::string LastUploadFailure() const override { return lastUploadFailure_; }

  // The mail the e-mail job would send now (subject and body with their macros expanded).
  MailOrder EmailOrder() const;
  // The names of the stills to attach, relative to the stills folder, oldest first.
  std::vector<std::string> AttachmentNames() const;

 private:
  // Whether a job that is not forced is due: by the trigger in motion detection mode, else by
  // the seconds since the trigger's last reset.
  bool Due(bool enabled, Trigger& trigger, int32_t intervalSeconds) const;

  Settings& settings_;
  Triggers& triggers_;
  Services services_;
  std::unique_ptr<Dialer> ownDialer_;
  std::unique_ptr<MonitoringState> ownState_;
  std::unique_ptr<FIFO> ownRecentImages_;
  MonitoringState* state_;
  const FIFO* recentImages_;
  bool emailRunning_ = false;
  bool uploadRunning_ = false;
  std::string lastUploadFailure_;
  bool dialing_ = false;
};

}  // namespace vorlane
