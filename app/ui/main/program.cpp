#include "app/ui/main/program.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QSystemTrayIcon>

#include "app/settings/branding.h"
#include "app/settings/daily_log.h"
#include "app/settings/log_window.h"
#include "app/settings/profile_load.h"
#include "app/engine/macros.h"
#include "app/engine/main_title.h"
#include "app/ui/main/main_window.h"
#include "app/ui/main/program_settings_host.h"
#include "app/ui/message_box.h"
#include "app/ui/splash.h"
#include "app/web/queued_poster.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/userstore.h"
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

// The web server reads the live settings and the engine's shared frame.
WebServerServices ProgramWebServices(const Settings& settings, const Engine& engine) {
  WebServerServices services;
  services.settings = &settings;
  services.log = [](const std::string& line) { WriteLog(line); };
  services.makeBridge = [] { return std::make_unique<HTTPServer>(QueuedPoster(qApp)); };
  services.currentFrame = [&engine]() -> const DIBSection* {
    const DIBSection& frame = engine.CurrentFrameDIB();
    return frame.Width() > 0 ? &frame : nullptr;
  };
  services.frameRate = [&engine] { return engine.Context().FrameCounter.FPS(); };
  services.parseMacros = [](const std::string& text) { return ParseMacros(text); };
  services.processEvents = [] { QCoreApplication::processEvents(); };
  return services;
}

}  // namespace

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
    QFile::setPermissions(QString::fromStdString(target), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                              QFile::ReadOther);
  }
}

Program::Program(std::vector<std::string> args)
    : args_(std::move(args)),
      sound_([](const std::string& line) { WriteLog(line); }),
      video_(VideoWindowServices{settings_, capture_, ptz_, tools_}),
      engine_(parts_.Services(settings_, SystemClock::Instance(), capture_, video_, web_, ptz_, detector_)),
      web_(ProgramWebServices(settings_, engine_)) {
  InstallSoundPlayer(&sound_);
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
      .onEnded = [](int status) { QCoreApplication::exit(status); },
      .shutDownTimer = nullptr,
  };
  main_ = std::make_unique<Main>(std::move(services));
  engine_.AttachMain(*main_);
  video_.AttachEngine(engine_);
  video_.AttachMain(*main_);
  host_ = std::make_unique<ProgramSettingsHost>(*main_, video_, capture_, engine_);
  SetLogWindowPlaceStore(
      [this] { return TwipsPlace{settings_.WinLogX, settings_.WinLogY}; },
      [this](TwipsPlace place) {
        settings_.WinLogX = static_cast<int32_t>(place.x);
        settings_.WinLogY = static_cast<int32_t>(place.y);
      });
}

Program::~Program() {
  InstallSoundPlayer(nullptr);
  InstallMacroSources({});
  SetLogWindowPlaceStore({}, {});
  if (splash_) delete splash_.data();
}

std::optional<int> Program::Start() {
  switch (RunStartup(*this)) {
    case StartupResult::kStarted: return std::nullopt;
    case StartupResult::kCommandLineEnded: return usageOnly_ ? kExitNormal : kExitStartupEnded;
    case StartupResult::kLoadFailed:
    case StartupResult::kFailed: return kExitStartupEnded;
  }
  return kExitStartupEnded;
}

void Program::PrepareProgramFolder() {
  folders_ = Folders::Of();
  if (!MakePath(folders_.ProgramFolder))
    RaiseError(err::kPathFileAccess, "Cannot create the program folder " + folders_.ProgramFolder);
}

void Program::LoadBranding() { LoadOEMInfo(); }

void Program::LogStarting() {
  WriteLog(VersionLine("Vorlane", kVersionMajor, kVersionMinor, kVersionBuild) + " starting");
}

void Program::PrepareProfilesFolder() {
  if (!MakePath(folders_.ProfilesFolder))
    RaiseError(err::kPathFileAccess, "Cannot create the profiles folder " + folders_.ProfilesFolder);
  CopyBuiltInTemplates(folders_.ProgramFolder + "Templates/");
}

void Program::CreateFrameCounterAndTray() { engine_.CreateFrameCounter(); }

void Program::CreateSettings() {
  settings_.SetServices({.host = host_.get(), .triggers = &parts_.triggers, .folders = &folders_});
}

bool Program::ParseCommandLine() {
  UsageWatch watch(CurrentMessageService());
  ScopedMessageService scoped(watch);
  bool ended = vorlane::ParseCommandLine(args_, options_);
  usageOnly_ = ended && !watch.otherShown;
  return ended;
}

void Program::UpdateGraphics() { main_->UpdateGraphics(); }

void Program::ShowSplash() {
  const Branding& branding = CurrentBranding();
  splash_ = new Splash(branding.OEMInfoPresent ? branding.OEMSplash : "");
  splash_->setAttribute(Qt::WA_DeleteOnClose);
  splash_->show();
  QCoreApplication::processEvents();
}

void Program::SetVersionLabel() { main_->SetVersionLabel(); }

void Program::LoadVideoWindows() { video_.Load(); }

void Program::CreateSharedObjects() { engine_.CreateSharedObjects(); }

bool Program::LoadProfile() {
  ProfileLoadTargets targets{*main_, video_, capture_, engine_, tools_, web_, ptz_, options_};
  std::string profile = options_.OptionProfile.empty() ? settings_.Default() : options_.OptionProfile;
  if (settings_.Load(profile, targets)) return true;
  if (main_->IsMinimised()) main_->HideTrayIcon();
  return false;
}

void Program::LogStarted() { WriteLog("Vorlane started"); }

void Program::ShowStartupTips() {
  if (settings_.MainAutoHide) return;
  if (RegistryReadValue(kHKeyCurrentUser, kVorlaneKeyPath, "SkipTip").empty()) tools_.StartupTips();
}

void Program::CloseSplashLater() {
  if (splash_) splash_->EnableUnloadTimer();
}

void Program::InstallKeyboardHook() { tools_.InstallKeyboardHook(); }

void Program::StartTimers() {
  engine_.SchedTimer().SetInterval(std::chrono::milliseconds(5000));
  engine_.SchedTimer().SetEnabled(true);
  engine_.DetectTimer().SetEnabled(true);
}

void Program::SetStartTime() { startTime_ = OleNow(SystemClock::Instance()); }

}  // namespace vorlane
