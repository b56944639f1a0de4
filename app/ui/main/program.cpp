/*
 * Owns the parts of the running program, wires them together and supplies the steps of its
 * start-up and its end. The constructor creates the objects and connects those that need each
 * other through attach calls and callbacks; Start then hands the program to RunStartup, which
 * reports how the start-up went. Before running_ is set, an end is only noted in endedStatus_ or
 * stopRequested_; afterwards it goes through the Qt event loop. The destructor undoes the global
 * installations and deletes windows that work on members while those members still exist.
 */
#include "app/ui/main/program.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>

#include "app/settings/branding.h"
#include "app/common/daily_log.h"
#include "app/ui/windows/log_window.h"
#include "app/ui/main/profile_load.h"
#include "app/engine/recording/video_repair.h"
#include "app/engine/macros.h"
#include "app/engine/view/main_title.h"
#include "app/ui/services/desktop_services.h"
#include "app/ui/globalset/global_set.h"
#include "app/ui/globalset/webcam_viewer_page.h"
#include "app/ui/setup/device_wizard.h"
#include "app/ui/setup/setup_wizard.h"
#include "app/ui/setup/support_window.h"
#include "app/ui/setup/tips.h"
#include "app/ui/main/main_window.h"
#include "app/ui/main/program_settings_host.h"
#include "app/ui/windows/modal_stopper.h"
#include "app/ui/pages/alert_window.h"
#include "app/common/message_box.h"
#include "app/ui/services/sound.h"
#include "app/ui/windows/splash.h"
#include "app/ui/windows/status_window.h"
#include "app/web/queued_poster.h"
#include "platform/core/errors.h"
#include "platform/files/files.h"
#include "platform/ini/userstore.h"
#include "vorlane_version.h"

namespace vorlane {

namespace {

// Passes every box on and notes whether any was other than the usage box.
class UsageWatch final : public MessageService {
 public:
  explicit UsageWatch(MessageService& next) : next_(next) {}
  int32_t Show(const MessageRequest& request) override {
    if (request.title != kUsageTitle) otherShown = true;
    return next_.Show(request);
  }
  bool otherShown = false;

 private:
  MessageService& next_;
};

// While a stop is pending during the start-up, every further question gets its Escape answer at
// once (logged as the headless program logs it), so the start-up can end.
class StopPendingWatch final : public MessageService {
 public:
  StopPendingWatch(MessageService& next, const Program& program) : next_(next), program_(program) {}
  int32_t Show(const MessageRequest& request) override {
    // Asked anew for each box, so a stop that arrives between two questions already settles the
    // second one.
    if (!program_.StopRequested()) return next_.Show(request);
    return HeadlessMessageService([](const std::string& line) { WriteLog(line); }).Show(request);
  }

 private:
  MessageService& next_;
  const Program& program_;
};

// True when the command line shows the usage box and nothing else.
bool AsksOnlyForUsage(const std::vector<std::string>& args) {
  // A trial run of the parser. The fake service collects the boxes instead of showing them, the
  // options go into a scratch object and DebugLogging is put back, so the real parse later starts
  // from an unchanged state.
  FakeMessageService silent;
  ScopedMessageService scoped(silent);
  StartupOptions scratch;
  bool savedDebugLogging = DebugLogging;
  ParseCommandLine(args, scratch);
  DebugLogging = savedDebugLogging;
  // No box at all means the command line did not ask for the usage, and the program starts
  // normally.
  if (silent.Requests().empty()) return false;
  for (const MessageRequest& request : silent.Requests()) {
    if (request.title != kUsageTitle) return false;
  }
  return true;
}

// The usage on standard output without a display, else in its box.
void ShowUsage() {
  if (IsHeadlessPlatform()) {
    // The text carries the line ends of a message box; a terminal wants plain newlines.
    QString text = QString(kUsageText).replace("\r\n", "\n");
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    return;
  }
  ShowMessage(kUsageText, msgbox::kOKOnly | msgbox::kInformation, kUsageTitle);
}

// The web server reads the live settings; the engine hands it each frame.
WebServerServices ProgramWebServices(const Settings& settings, Engine& engine) {
  // The callbacks hold settings and engine by reference, so both must outlive the web server. qApp
  // is read when a bridge or worker set is made, not here, so the application object must exist by
  // then.
  WebServerServices services;
  services.settings = &settings;
  services.log = [](const std::string& line) { WriteLog(line); };
  services.makeBridge = [] {
    WebServerOptions options;
    // A playback request may wait for a day to load.
    options.deferredReplyTimeout = WebPlaybackSessions::kDeferredReplyLimit;
    return std::make_unique<HTTPServer>(QueuedPoster(qApp), options);
  };
  // Large pictures are made beside the user-interface thread, as many at once as may run.
  services.makePictureWorkers = [] {
    return std::make_unique<ThreadPictureWorkers>(PictureJobs::kAtOnce, QueuedPoster(qApp));
  };
  services.frameRate = [&engine] { return engine.Context().FrameCounter.FPS(); };
  services.parseMacros = [](const std::string& text) { return ParseMacros(text); };
  services.processEvents = [] { QCoreApplication::processEvents(); };
  services.makeTimer = MakeQtEngineTimer;
  return services;
}

// Web playback plays the day folders of the stills folder the profile chose.
WebPlaybackServices ProgramPlaybackServices(Settings& settings) {
  WebPlaybackServices services;
  services.settings = &settings;
  services.log = [](const std::string& line) { WriteLog(line); };
  // A callback rather than a fixed string, because ApplyProfile changes the stills folder whenever
  // a profile with another working folder is loaded.
  services.stillsFolder = [&settings] { return settings.ActiveFolders().StillsFolder; };
  services.makeTimer = MakeQtEngineTimer;
  return services;
}

// The upload job's progress in a status window.
class StatusProgressWindow final : public ProgressWindow {
 public:
  void Start(const std::string& title, bool allowCancel) override { window_.Start(title, allowCancel); }
  void AddItem(const std::string& text) override { window_.AddItem(text); }
  bool Canceled() const override { return window_.Canceled(); }
  void Finished(bool closeNow) override { window_.Finished(closeNow); }

 private:
  StatusWindow window_;
};

// The dialer is kept as a pointer and must outlive the runner. Each call of progressWindow makes a
// new status window that the caller owns.
AlertJobRunner::Services AlertServices(Dialer& dialer) {
  AlertJobRunner::Services services;
  services.dialer = &dialer;
  services.playSound = [](const std::string& path) { PlaySoundFile(path); };
  services.progressWindow = [] { return std::make_unique<StatusProgressWindow>(); };
  return services;
}

}  // namespace

// Copies the templates built into the program to the given folder. A file already there is left
// alone, so a changed template keeps its changes, and a deleted one comes back at the next start.
// A failed copy is logged and the loop goes on with the next template.
void CopyBuiltInTemplates(const std::string& templatesFolder) {
  QDirIterator entries(":/templates", QDir::Files);
  while (entries.hasNext()) {
    QString source = entries.next();
    std::string target = JoinPath(templatesFolder, entries.fileName().toStdString());
    if (FileExists(target)) continue;
    if (!MakePath(templatesFolder) || !QFile::copy(source, QString::fromStdString(target))) {
      WriteLog("Could not copy the template " + target);
      continue;
    }
    // Files copied out of Qt resources are read-only; the owner's write permission is added so the
    // templates can be edited.
    QFile::setPermissions(QString::fromStdString(target), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                              QFile::ReadOther);
  }
}

// Several members need each other: the engine is given the web server, and the web server's
// callbacks read the engine. The initialisers therefore pass references only for keeping, and the
// attach calls in the body close the remaining circles.
Program::Program(std::vector<std::string> args)
    : args_(std::move(args)),
      sound_([](const std::string& line) { WriteLog(line); }),
      ptz_(settings_),
      video_(VideoWindowServices{settings_, capture_, ptz_, tools_}),
      parts_(settings_, capture_, video_, AlertServices(dialer_)),
      engine_(ServicesWithParts(parts_, settings_, SystemClock::Instance(), capture_, video_, web_, ptz_, detector_)),
      playback_(ProgramPlaybackServices(settings_)),
      webPtz_(ptz_),
      web_(ProgramWebServices(settings_, engine_), WebServerParts{.playback = &playback_, .ptz = &webPtz_}),
      playbackWindow_([this] {
        PlaybackWindowServices services;
        services.settings = &settings_;
        return services;
      }()) {
  // This player and the macro sources below are installed outside the object and point at its
  // members, so the destructor has to withdraw them.
  InstallSoundPlayer(&sound_);
  playback_.Attach(&web_);
  InstallMacroSources({.settings = &settings_, .frameCounter = &engine_.Context().FrameCounter});
  MainServices services{
      .settings = settings_,
      .engine = engine_,
      .video = video_,
      .capture = capture_,
      .web = web_,
      .ptz = ptz_,
      .tools = tools_,
      .tray = tray_,
      .saveProfile = [this] { settings_.Save(); },
      .trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); },
      .onEnded =
          [this](int status) {
            // While starting there is no event loop to end yet: the start-up ends after its step.
            if (running_) QCoreApplication::exit(status);
            else endedStatus_ = status;
          },
      .shutDownTimer = nullptr,
      .console = &parts_.console,
  };
  // The window must exist from here on: the tray menu, the shortcuts, the engine, the console, the
  // settings host and the page services all take a pointer or reference to it.
  main_ = std::make_unique<Main>(std::move(services));
  tray_.SetContextMenu(main_->Popup());
  shortcuts_ = std::make_unique<KeyboardShortcuts>(&ptz_, main_.get(),
                                                   [this] { engine_.PTZTimer().SetEnabled(false); });
  keyboardHook_ = std::make_unique<KeyboardHook>(
      [this](int16_t key, int16_t shift) { shortcuts_->HandlePTZKey(key, shift); },
      [this](int16_t key, int16_t shift) { shortcuts_->HandleShortcutKey(key, shift); });
  tools_.AttachKeyboardHook(keyboardHook_.get());
  engine_.AttachMain(*main_);
  parts_.AttachEngine(engine_);
  parts_.alerts.AttachEngine(engine_);
  parts_.console.AttachEngine(engine_);
  parts_.console.AttachMain(*main_);
  tools_.AttachConsole(parts_.console);
  AttachHousekeeping();
  video_.AttachEngine(engine_);
  ptz_.AttachEngine(engine_, capture_);
  // The pan and tilt window is created on first use and may be gone again, so pad_ is tested at
  // every call instead of being captured.
  ptz_.SetRefreshWindow([this] {
    if (pad_) pad_->UpdateButtons();
  });
  tools_.AttachPTZWindow([this] { ShowPTZWindow(); },
                         [this] {
                           if (pad_) pad_->close();
                         });
  video_.AttachMain(*main_);
  host_ = std::make_unique<ProgramSettingsHost>(*main_, video_, capture_, engine_);
  RegisterBuiltInPages();
  // A bundle of pointers to members of this object. It is a local, so the settings opener below
  // captures a copy of it.
  const PageServices pageServices{.settings = &settings_,
                                  .main = main_.get(),
                                  .engine = &engine_,
                                  .capture = &capture_,
                                  .video = &video_,
                                  .web = &web_,
                                  .ptz = &ptz_,
                                  .tools = &tools_,
                                  .triggers = &parts_.triggers,
                                  .console = &parts_.console,
                                  .dialer = &dialer_,
                                  .alerts = &parts_.alerts};
  pages_ = std::make_unique<PageHostFactory>(pageServices);
  // The factory installed before is kept, and the destructor puts it back.
  previousPages_ = InstallSettingsHostFactory(pages_.get());
  // The openers only store what to do. Each window is created when tools_ is asked for it, which
  // lets tools_ work without knowing the window classes.
  tools_.SetPlaybackOpener([this] { playbackWindow_.Open(); });
  tools_.SetDeviceWizardOpener([this] {
    DeviceWizard::Open({.settings = &settings_, .engine = &engine_, .live = &capture_, .ptz = &ptz_, .main = main_.get()});
  });
  tools_.SetWizardOpener([this] {
    vorlane::Wizard::Open({.settings = &settings_,
                           .main = main_.get(),
                           .tools = &tools_,
                           .dialer = &dialer_,
                           .writePage = [](const std::string& from, const std::string& to, const std::string& picture) {
                             return WriteWebcamViewerPage(from, to, picture, true);
                           }});
  });
  tools_.SetHelpOpener([this] { vorlane::Help::Open(&tools_); });
  // Nobody could read the tips without a display.
  tools_.SetStartupTipsOpener([] {
    if (!IsHeadlessPlatform()) StartupTips::Show();
  });
  tools_.SetSettingsOpener([this, pageServices] {
    GlobalSet::Show(GlobalSetServices{.pages = pageServices,
                                      .archiveStills = [this] { return parts_.schedule.ArchiveStills(); },
                                      .compressorShown = {}});
  });
  tools_.SetAlertsOpener([this] { AlertSet::ShowAlertSet([this] { return settings_.DetectionMode; }, main_.get()); });
  toolWindows_ = std::make_unique<ToolWindowSet>(ToolWindowServices{
      .settings = &settings_,
      .engine = &engine_,
      .capture = &capture_,
      .main = main_.get(),
      .switchProfile =
          [this](const std::string& profile) {
            // The targets are gathered anew for each switch. The command line's options go along,
            // but its driver choice has been used up by the first connect and no longer replaces
            // the profile's.
            ProfileLoadTargets targets{*main_, video_, capture_, engine_, tools_, web_, ptz_, options_};
            ApplyProfile(settings_, profile, targets);
          },
  });
  tools_.AttachToolWindows(toolWindows_.get());
  engine_.Context().Stills.AddImage = [this](int32_t day, int32_t time, const std::string& name) {
    playbackWindow_.AddImage(day, time, name);
  };
  // The log window reads and stores its place through these two callbacks, so the place belongs to
  // the current profile. It is kept in twips, as whole numbers.
  SetLogWindowPlaceStore(
      [this] { return TwipsPlace{settings_.WinLogX, settings_.WinLogY}; },
      [this](TwipsPlace place) {
        settings_.WinLogX = static_cast<int32_t>(place.x);
        settings_.WinLogY = static_cast<int32_t>(place.y);
      });
}

// Takes the program apart in the reverse sense of its wiring: whatever can still call in from
// outside is cut off or deleted before the members it uses are destroyed.
Program::~Program() {
  // Comes first, so that no new settings window can be made through pages_ while the open ones are
  // being deleted.
  InstallSettingsHostFactory(previousPages_);
  // Settings windows still open work on this program's objects: they go first.
  // A window may own others on the list, so each is held weakly and deleted only while it lives.
  std::vector<QPointer<QWidget>> settingsWindows;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == SettingsForm::kObjectName || window->objectName() == GlobalSet::kObjectName)
      settingsWindows.emplace_back(window);
  }
  // When a window deleted earlier in the loop owned this one, the weak pointer is null by now, and
  // deleting null does nothing.
  for (const QPointer<QWidget>& window : settingsWindows) delete window.data();
  // The window holds references to settings_, ptz_, engine_ and video_, so it goes while they
  // exist.
  if (pad_) delete pad_.data();
  // The stored callbacks capture this object; empty ones take their place.
  tools_.AttachPTZWindow({}, {});
  // The menu belongs to the main window, so the tray lets go of it before that window is
  // destroyed.
  tray_.SetContextMenu(nullptr);
  // tools_ drops its pointer before the object behind it is destroyed; the keyboard hook below is
  // detached in the same way.
  tools_.AttachToolWindows(nullptr);
  toolWindows_.reset();
  tools_.AttachKeyboardHook(nullptr);
  InstallSoundPlayer(nullptr);
  InstallMacroSources({});
  SetLogWindowPlaceStore({}, {});
  // The splash deletes itself when closed. splash_ is then null, and only one still showing is
  // deleted here.
  if (splash_) delete splash_.data();
}

// Makes the window on the first call, and again if the earlier one has been deleted; otherwise the
// existing window is brought up.
void Program::ShowPTZWindow() {
  if (!pad_) pad_ = new PTZWindow(PTZPadServices{settings_, ptz_, engine_, video_});
  pad_->show();
  pad_->raise();
}

// Runs the whole start-up. An empty result means the caller should enter the event loop; a number
// is the exit status, and no loop is needed. The usage check comes first, so that asking for the
// usage starts nothing else.
std::optional<int> Program::Start() {
  if (AsksOnlyForUsage(args_)) {
    ShowUsage();
    return kExitNormal;
  }
  // The watch wraps the service in use, and scoped installs the watch. Declared in this order,
  // scoped is destroyed first and the watch is never left installed after its end.
  StopPendingWatch watch(CurrentMessageService(), *this);
  ScopedMessageService scoped(watch);
  StartupResult result = RunStartup(*this);
  if (result == StartupResult::kStarted) {
    // From now on onEnded ends the event loop instead of storing a status, and RequestStop asks
    // the main window to shut down.
    running_ = true;
    return std::nullopt;
  }
  // A status that onEnded stored during the start-up goes before the one derived from the result.
  if (endedStatus_) return *endedStatus_;
  switch (result) {
    case StartupResult::kStarted: return std::nullopt;
    case StartupResult::kStopped: return EndStoppedStartup();
    // Asking for the usage is a normal end. If any other box was shown as well, such as one about
    // a bad option, the status is kExitStartupEnded.
    case StartupResult::kCommandLineEnded: return usageOnly_ ? kExitNormal : kExitStartupEnded;
    case StartupResult::kLoadFailed:
    case StartupResult::kFailed: return kExitStartupEnded;
  }
  return kExitStartupEnded;
}

std::optional<int> Program::EndStoppedStartup() {
  WriteLog("Start-up stopped");
  // Before the profile is loaded there is nothing to save: saving would overwrite it with defaults.
  if (!profileLoaded_) return kExitNormal;
  // running_ is still false here, so a shutdown that finishes within this call leaves its status
  // in endedStatus_ for the next line.
  main_->RequestShutdownFromSignal();
  if (endedStatus_) return *endedStatus_;
  // A job or a frame grab is busy: the shutdown timer retries from the event loop.
  running_ = true;
  return std::nullopt;
}

// Works in both phases. During the start-up it only raises a flag, and StopPendingWatch then
// answers further questions; once the program runs, the shutdown is queued on the event loop.
// Calling it again creates no second ModalStopper.
void Program::RequestStop() {
  // No modal window, open now or shown later, may keep the program from ending.
  if (!modalStopper_) modalStopper_ = std::make_unique<ModalStopper>();
  // The main window is the timer's context object, so the queued call is dropped if the window is
  // destroyed first.
  if (running_) {
    // Once the modal loops just told to end have returned, so the shutdown runs from the main loop.
    QTimer::singleShot(0, main_.get(), [this] { main_->RequestShutdownFromSignal(); });
    return;
  }
  stopRequested_ = true;
}

// Must run before PrepareProfilesFolder, which reads folders_. The temporary files are removed
// before any profile of this run is loaded.
void Program::PrepareProgramFolder() {
  folders_ = Folders::Of();
  if (!MakePath(folders_.ProgramFolder))
    RaiseError(err::kPathFileAccess, "Cannot create the program folder " + folders_.ProgramFolder);
  RemoveProfileTempFiles(folders_.ProgramFolder);
}

void Program::LoadBranding() { LoadOEMInfo(); }

void Program::LogStarting() {
  WriteLog(VersionLine("Vorlane", kVersionMajor, kVersionMinor, kVersionBuild) + " starting");
}

void Program::PrepareProfilesFolder() {
  if (!MakePath(folders_.ProfilesFolder))
    RaiseError(err::kPathFileAccess, "Cannot create the profiles folder " + folders_.ProfilesFolder);
  // The same folder that ApplyProfile later sets as TemplatesFolder.
  CopyBuiltInTemplates(folders_.ProgramFolder + "Templates/");
}

void Program::CreateFrameCounterAndTray() { engine_.CreateFrameCounter(); }

void Program::CreateSettings() {
  // folders_ is passed by pointer, not copied, so it has to live as long as the settings use it.
  settings_.SetServices({.host = host_.get(), .triggers = &parts_.triggers, .folders = &folders_});
}

// Does the real parse into options_. The result says whether the command line ended the program;
// usageOnly_ adds whether the usage box was the only one, from which Start picks the exit status.
bool Program::ParseCommandLine() {
  UsageWatch watch(CurrentMessageService());
  ScopedMessageService scoped(watch);
  // The qualified name is needed: inside the class the plain one means this member function, which
  // takes no arguments.
  bool ended = vorlane::ParseCommandLine(args_, options_);
  usageOnly_ = ended && !watch.otherShown;
  return ended;
}

void Program::UpdateGraphics() { main_->UpdateGraphics(); }

void Program::ShowSplash() {
  const Branding& branding = CurrentBranding();
  splash_ = new Splash(branding.OEMInfoPresent ? branding.OEMSplash : "");
  // The window owns itself from here and is deleted on closing, which is why later code tests
  // splash_ before using it.
  splash_->setAttribute(Qt::WA_DeleteOnClose);
  splash_->show();
  // No event loop runs yet, so the pending events are handled here to get the splash painted
  // before the slower steps.
  QCoreApplication::processEvents();
}

void Program::SetVersionLabel() { main_->SetVersionLabel(); }

void Program::LoadVideoWindows() { video_.Load(); }

void Program::CreateSharedObjects() { engine_.CreateSharedObjects(); }

bool Program::LoadProfile() {
  ProfileLoadTargets targets{*main_, video_, capture_, engine_, tools_, web_, ptz_, options_};
  // A profile named on the command line goes before the stored default.
  std::string profile = options_.OptionProfile.empty() ? settings_.Default() : options_.OptionProfile;
  // A first start: no profile file yet, so the set-up wizard follows the start-up.
  freshInstall_ = IsBareFileName(profile) && !FileExists(settings_.ActiveFolders().ProfilesFolder + profile);
  if (ApplyProfile(settings_, profile, targets)) {
    profileLoaded_ = true;
    // Nothing records yet: videos a crash cut short are made whole.
    RepairCutVideos(settings_.ActiveFolders().VideosFolder);
    // Stored places that would cover the main window or lie off its screen give way; without a
    // display nobody sees them, and the stored places stay as they are.
    if (!IsHeadlessPlatform()) video_.PlaceBeside(*main_);
    return true;
  }
  // ApplyProfile may already have minimised the window before a later step failed; its tray icon
  // must not stay behind when the start-up ends.
  if (main_->IsMinimised()) main_->HideTrayIcon();
  return false;
}

// Gives the schedule its access to the engine, the settings and the main window as callbacks, all
// of which capture this object. tools_ receives the schedule only after the hooks are filled.
void Program::AttachHousekeeping() {
  Housekeeping::Hooks& hooks = parts_.schedule.Attach();
  hooks.setMonitoring = [this](bool on) { engine_.SetMonitoring(on); };
  hooks.monitoring = [this] { return engine_.State().Monitoring; };
  // Returns a reference, so the schedule can change the engine's own counter and not just read it.
  hooks.busyCount = [this]() -> int32_t& { return engine_.State().BusyCount; };
  hooks.saveProfile = [this] { settings_.Save(); };
  hooks.loadProfile = [this](const std::string& profile) {
    // Same path as a switch by the user. The result is not used here; ApplyProfile itself logs a
    // refused name and reports a failed step.
    ProfileLoadTargets targets{*main_, video_, capture_, engine_, tools_, web_, ptz_, options_};
    ApplyProfile(settings_, profile, targets);
  };
  hooks.closeMainWindow = [this] { main_->CloseWindow(); };
  hooks.progressWindow = [] { return std::make_unique<StatusProgressWindow>(); };
  tools_.AttachSchedule(&parts_.schedule);
}

void Program::LogStarted() {
  WriteLog("Vorlane started");
  // The wizard has to be opened before ShowStartupTips runs, because that step looks for an open
  // wizard in order to wait for it.
  if (freshInstall_ && !IsHeadlessPlatform()) tools_.Wizard();
}

// Shows no tips when the profile starts the window hidden, or when the user's SkipTip value holds
// anything at all.
void Program::ShowStartupTips() {
  if (settings_.MainAutoHide) return;
  if (!RegistryReadValue(kHKeyCurrentUser, kVorlaneKeyPath, "SkipTip").empty()) return;
  // Not over the set-up wizard of a first start: once it has closed.
  if (Wizard* wizard = Wizard::Instance()) {
    // The conditions are tested when the wizard is destroyed, not now: by then the window may have
    // closed or a stop may have been requested, which modalStopper_ shows. The main window as
    // context ends the connection if it goes first.
    QObject::connect(wizard, &QObject::destroyed, main_.get(), [this] {
      if (!main_->Closed() && !modalStopper_) tools_.StartupTips();
    });
    return;
  }
  tools_.StartupTips();
}

void Program::CloseSplashLater() {
  // The user may have closed the splash already, which leaves splash_ null.
  if (splash_) splash_->EnableUnloadTimer();
}

void Program::InstallKeyboardHook() { tools_.InstallKeyboardHook(); }

void Program::StartTimers() {
  // The schedule timer fires every 5000 ms, or 12 times a minute. Only this interval is set here;
  // the detection timer is enabled with the one it already has.
  engine_.SchedTimer().SetInterval(std::chrono::milliseconds(5000));
  engine_.SchedTimer().SetEnabled(true);
  engine_.DetectTimer().SetEnabled(true);
}

void Program::SetStartTime() { startTime_ = OleNow(SystemClock::Instance()); }

}  // namespace vorlane
