/*
 * Starts the alert jobs when they are due and keeps them from overlapping themselves. Unforced
 * e-mail, upload and program jobs first pass their enable switch and a trigger check; a forced
 * call skips both. E-mail and upload also hold a run flag and raise the busy count of the attached
 * monitoring state while they work. The dial-up job makes its own due check, connects, and then
 * forces upload and e-mail over the open line.
 */
#include "app/alerts/alert_job_runner.h"

#include <algorithm>

#include "app/alerts/command_line_start.h"
#include "app/alerts/ftp_upload.h"
#include "app/alerts/ras.h"
#include "app/common/daily_log.h"
#include "app/engine/detection/triggers.h"
#include "app/engine/engine.h"
#include "app/engine/macros.h"
#include "app/engine/monitoring_state.h"
#include "app/engine/seams/progress_window.h"
#include "app/engine/stills/fifo.h"
#include "app/settings/settings.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {

constexpr int32_t kMotionDetectionMode = 2;

// Sets a run flag and raises the busy count for one run; both are restored however it ends.
class JobRun {
 public:
  JobRun(bool& running, int32_t& busyCount) : running_(running), busyCount_(busyCount) {
    running_ = true;
    ++busyCount_;
  }
  ~JobRun() {
    --busyCount_;
    running_ = false;
  }
  JobRun(const JobRun&) = delete;
  JobRun& operator=(const JobRun&) = delete;

 private:
  bool& running_;
  int32_t& busyCount_;
};

}  // namespace

// The state_ and recentImages_ pointers start on the runner's own objects, so jobs can run before
// Attach. Those objects are declared earlier in the class, which makes the get() calls valid here.
AlertJobRunner::AlertJobRunner(Settings& settings, Triggers& triggers, Services services)
    : settings_(settings),
      triggers_(triggers),
      services_(std::move(services)),
      ownDialer_(std::make_unique<NmcliDialer>()),
      ownState_(std::make_unique<MonitoringState>()),
      ownRecentImages_(std::make_unique<FIFO>(1)),
      state_(ownState_.get()),
      recentImages_(ownRecentImages_.get()) {}

// Defined here because the header only forward-declares types that its unique_ptr members delete.
AlertJobRunner::~AlertJobRunner() = default;

// Only the pointers change: counts gathered in the runner's own state are not carried over, and
// the attached objects must outlive their use here.
void AlertJobRunner::Attach(MonitoringState& state, const FIFO& recentImages) {
  state_ = &state;
  recentImages_ = &recentImages;
}

void AlertJobRunner::AttachEngine(Engine& engine) {
  Attach(engine.Context().State, engine.Context().Stills.RecentImages());
}

// In mode 1 with an interval of 60, a job is not due 59 seconds after the last reset and is due at
// 60.
bool AlertJobRunner::Due(bool enabled, Trigger& trigger, int32_t intervalSeconds) const {
  if (!enabled) return false;
  if (settings_.DetectionMode >= kMotionDetectionMode) return trigger.CheckTrigger();
  return trigger.SecondsSinceLastTrigger() >= intervalSeconds;
}

void AlertJobRunner::PlayAudioAlarm() {
  if (settings_.DetectionAudioAlarm && services_.playSound) services_.playSound(settings_.DetectionAudioPath);
}

// This job asks its trigger in every detection mode instead of using Due. A failed start resets
// the trigger as well.
bool AlertJobRunner::RunProgramAlert(bool force) {
  if (!force && (!settings_.ExecuteEnabled || !triggers_.ExecuteTrigger.CheckTrigger())) return false;
  const CommandStart start = StartCommandLine(settings_.ExecuteString);
  triggers_.ExecuteTrigger.Reset();
  WriteLog(start.started ? "Program Executed" : "Error executing program: " + start.error);
  return start.started;
}

// Skips the empty slots at the front, then takes the last amount entries. With 10 written slots
// and an amount of 3, start is 7 and items 7 to 9 are returned; if the first written slot is 8,
// only 8 and 9 are.
std::vector<std::string> RecentStillNames(const FIFO& recentImages, int32_t amount) {
  std::vector<std::string> names;
  const int32_t count = recentImages.Count();
  int32_t first = 0;
  while (first < count && recentImages.Item(first).empty()) ++first;
  if (first == count) return names;
  // The subtraction uses 64 bits because a large negative amount would overflow 32. An amount of
  // zero or less puts start at count or beyond, so the loop adds nothing.
  const int64_t start = std::max<int64_t>(first, int64_t{count} - amount);
  for (int64_t i = start; i < count; ++i) {
    const std::string& name = recentImages.Item(static_cast<int32_t>(i));
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

std::vector<std::string> AlertJobRunner::AttachmentNames() const {
  if (!settings_.EmailAttachImages || !settings_.DetectionSaveImages) return {};
  return RecentStillNames(*recentImages_, settings_.EmailAttachImagesAmount);
}

// Outlook wins when both route switches are on; with neither, the order keeps its default route.
// SendEmailAlert adds the subject, body and attachments.
MailOrder AlertJobRunner::EmailOrder() const {
  MailOrder order;
  if (settings_.EmailUseOutlook) {
    order.route = MailRoute::SystemMail;
  } else if (settings_.EmailUseSMTP) {
    order.route = MailRoute::SMTP;
  }
  order.server = settings_.EmailServerName;
  order.logIn = settings_.EmailServerAuth;
  order.userName = settings_.EmailServerUsername;
  order.password = settings_.EmailServerPassword;
  order.from = settings_.EmailServerFrom;
  order.to = settings_.EmailMessageTo;
  order.logging = DebugLogging;
  order.sendmailPath = services_.sendmailPath;
  return order;
}

bool AlertJobRunner::SendEmailAlert(bool force) {
  // A call made while a mail is under way returns true without sending a second one.
  if (emailRunning_) return true;
  if (!force && !Due(settings_.EmailEnabled, triggers_.EmailTrigger, settings_.EmailInterval)) return false;
  JobRun run(emailRunning_, state_->BusyCount);
  MailResult result;
  // The step number is added to the text of a ComError to show where it arose: 131 while building
  // the order and its attachments, 270 in the body, 280 in the subject or in SendMail.
  int step = 131;
  try {
    MailOrder order = EmailOrder();
    const std::string& stills = settings_.ActiveFolders().StillsFolder;
    for (const std::string& name : AttachmentNames()) order.attachments.push_back(stills + name);
    step = 270;
    order.body = ParseMacros(settings_.EmailMessageBody);
    step = 280;
    order.subject = ParseMacros(settings_.EmailMessageSubject);
    result = SendMail(order);
  } catch (const ComError& e) {
    result = MailResult{.sent = false, .attempted = false, .error = e.text + " on " + std::to_string(step)};
  }
  // A ComError above leaves attempted false, so it neither counts as a mail nor resets the
  // trigger.
  if (result.attempted) {
    ++state_->EmailCount;
    triggers_.EmailTrigger.Reset();
  }
  WriteLog(result.sent ? "Email Sent" : "Error sending Email: " + result.error);
  return result.sent;
}

bool AlertJobRunner::UploadImages(bool force) {
  if (uploadRunning_) return true;
  if (!force && !Due(settings_.FTPEnabled, triggers_.FTPTrigger, settings_.FTPInterval)) return false;
  JobRun run(uploadRunning_, state_->BusyCount);
  std::unique_ptr<ProgressWindow> window;
  if (services_.progressWindow) window = services_.progressWindow();
  if (!window) window = std::make_unique<HiddenProgressWindow>();
  if (settings_.MainShowStatus) window->Start("FTP Upload Status", true);
  const Folders& folders = settings_.ActiveFolders();
  // RunUpload writes this text only on failure, so the text of an earlier run has to be cleared
  // first.
  lastUploadFailure_.clear();
  const UploadOutcome outcome = RunUpload(UploadInputs{.settings = settings_,
                                                       .recentImages = *recentImages_,
                                                       .stillsFolder = folders.StillsFolder,
                                                       .templatesFolder = folders.TemplatesFolder,
                                                       .placeholderURL = TemplatePlaceholderURL(),
                                                       .logging = DebugLogging,
                                                       .window = *window},
                                          &lastUploadFailure_);
  // Failed and canceled uploads count too, and they reset the trigger like a finished one.
  ++state_->UploadCount;
  triggers_.FTPTrigger.Reset();
  return outcome == UploadOutcome::Uploaded;
}

void AlertJobRunner::DialUpAndAlert() {
  if (!settings_.FTPEnabled && !settings_.EmailEnabled) return;
  // A dial in progress (its wait lets later jobs run) is not doubled.
  if (dialing_) return;
  if (!Due(true, triggers_.DialUpTrigger, settings_.ConnectDialUpInterval)) return;
  dialing_ = true;
  // Clears the flag on every way out, exceptions included. It is declared before ras, so ras is
  // destroyed first and no new dial starts until then.
  struct DialEnd {
    bool& dialing;
    ~DialEnd() { dialing = false; }
  } end{dialing_};
  Dialer& dialer = services_.dialer ? *services_.dialer : *ownDialer_;
  RAS ras(dialer, services_.dialLimitTimer ? services_.dialLimitTimer() : nullptr);
  const std::string entry = settings_.ConnectDialUpName;
  if (!ras.Connect(entry)) {
    WriteLog("Error creating dialup connection to " + entry + ": " + ras.LastError());
  } else {
    // Both jobs are forced because the dial-up trigger has already decided, so their enable
    // switches are checked here.
    if (settings_.FTPEnabled) UploadImages(true);
    if ((settings_.DetectionMode == 1 || settings_.DetectionMode == 2) && settings_.EmailEnabled) SendEmailAlert(true);
  }
  // Disconnect also follows a failed Connect. The reset comes last, so the interval counts from
  // the end of the job.
  ras.Disconnect();
  triggers_.DialUpTrigger.Reset();
}

}  // namespace vorlane
