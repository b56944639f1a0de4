// The running program: its objects, from start-up to the end, and the real start-up steps.
#pragma once

#include <QPointer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/alerts/alert_job_runner.h"
#include "app/devices/avi_file_recorder.h"
#include "app/alerts/app_ptz_controller.h"
#include "app/devices/framix_capture.h"
#include "app/engine/console/console_file_link.h"
#include "app/engine/detection/triggers.h"
#include "app/engine/engine.h"
#include "app/engine/recording/event_recording.h"
#include "app/engine/housekeeping/housekeeping.h"
#include "app/engine/keyboard_shortcuts.h"
#include "app/engine/startup_sequence.h"
#include "app/settings/command_line.h"
#include "app/settings/settings.h"
#include "app/ui/kit/keyboard_hook.h"
#include "app/ui/main/program_web_ptz.h"
#include "app/ui/main/tool_window_router.h"
#include "app/ui/pages/settings_form.h"
#include "app/ui/playback/playback_opener.h"
#include "app/ui/ptz/ptz_window.h"
#include "app/ui/services/qt_sound_player.h"
#include "app/ui/windows/system_tray_icon.h"
#include "app/ui/video/video_stream_windows.h"
#include "app/web/playback/web_playback_sessions.h"
#include "app/web/web_front_end.h"
#include "platform/net/dialer/dialer.h"
#include "platform/time/oledate.h"
#include "vorlane_version.h"

namespace vorlane {

class Main;
class ModalStopper;
class ProgramSettingsHost;
class Splash;

// The engine's parts of the program: the triggers, the recording with the AVI writer, the alert
// jobs, the console link and the housekeeping.
struct ProgramEngineParts {
  ProgramEngineParts(Settings& settings, CaptureSource& capture, VideoWindows& video,
                     AlertJobRunner::Services alertServices)
      : avi(settings, SystemClock::Instance()),
        recording(settings, SystemClock::Instance(), triggers.TimespanStartTrigger, avi, capture),
        console(settings, triggers, video, VersionText()),
        schedule(settings, SystemClock::Instance()),
        alerts(settings, triggers, std::move(alertServices)) {}
  static std::string VersionText() {
    return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." + std::to_string(kVersionBuild);
  }

  // The recording's hold on the engine's processed frame, once the engine is made.
  void AttachEngine(Engine& engine) {
    recording.Attach(engine.Context());
    avi.AttachFrame(engine.Context().CurrentFrameDIB, engine.Context().CurrentFrameJpeg);
  }

  Triggers triggers;
  AVIFileRecorder avi;
  EventRecording recording;
  ConsoleFileLink console;
  Housekeeping schedule;
  AlertJobRunner alerts;
};

inline constexpr int kExitNormal = 0;
inline constexpr int kExitStartupEnded = 1;

class Program final : public StartupSteps {
 public:
  // args are the command line as typed, without the program name.
  explicit Program(std::vector<std::string> args);
  ~Program() override;

  // Runs the start-up: the exit status when it ended early, nothing when the program runs.
  // A command line that asks only for the usage shows it and ends at once, writing nothing.
  std::optional<int> Start();
  // A stop from SIGTERM or SIGINT. From then on every modal window, open or shown later, is closed
  // as Escape would close it, and questions get the answer they get without a display. While
  // starting, the start-up ends after the running step; the shutdown then runs as for a close
  // request once the profile is loaded. Once running, the main window closes.
  void RequestStop();
  Main& MainWindow() { return *main_; }
  PlaybackOpener& PlaybackWindows() { return playbackWindow_; }
  Engine& MonitoringEngine() { return engine_; }
  Settings& AppSettings() { return settings_; }

  void PrepareProgramFolder() override;
  void LoadBranding() override;
  void LogStarting() override;
  void PrepareProfilesFolder() override;
  void CreateFrameCounterAndTray() override;
  void CreateSettings() override;
  bool ParseCommandLine() override;
  void UpdateGraphics() override;
  bool Quiet() const override { return options_.OptionQuiet; }
  void ShowSplash() override;
  void SetVersionLabel() override;
  void LoadVideoWindows() override;
  void CreateSharedObjects() override;
  bool LoadProfile() override;
  void LogStarted() override;
  void ShowStartupTips() override;
  void CloseSplashLater() override;
  void InstallKeyboardHook() override;
  void StartTimers() override;
  void SetStartTime() override;
  bool StopRequested() const override { return stopRequested_ || endedStatus_.has_value(); }

 private:
  std::optional<int> EndStoppedStartup();
  // Hands the housekeeping the engine, the profile and the main window.
  void AttachHousekeeping();
  void ShowPTZWindow();

  std::vector<std::string> args_;
  // Installed for PlaySoundFile while the program runs.
  QtSoundPlayer sound_;
  bool usageOnly_ = false;
  bool running_ = false;
  bool stopRequested_ = false;
  bool profileLoaded_ = false;
  bool freshInstall_ = false;
  // The status the main window ended with while the start-up still ran.
  std::optional<int> endedStatus_;
  StartupOptions options_;
  Folders folders_;
  Settings settings_;
  FramixCapture capture_;
  AppPTZController ptz_;
  ToolWindowRouter tools_;
  VideoStreamWindows video_;
  QtSystemTray tray_;
  LibraryMotionDetector detector_;
  // The dial-up connections of the alerts and the connection page.
  NmcliDialer dialer_;
  ProgramEngineParts parts_;
  Engine engine_;
  // Web playback outlives the web server, which unloads it as it ends.
  WebPlaybackSessions playback_;
  ProgramWebPTZ webPtz_;
  // After the engine, so it ends (and answers its last requests) while the engine still stands.
  WebFrontEnd web_;
  std::unique_ptr<Main> main_;
  // After the main window, which they work on.
  std::unique_ptr<KeyboardShortcuts> shortcuts_;
  std::unique_ptr<KeyboardHook> keyboardHook_;
  std::unique_ptr<ProgramSettingsHost> host_;
  // Hosts for the settings pages, installed while the program stands.
  std::unique_ptr<PageHostFactory> pages_;
  SettingsHostFactory* previousPages_ = nullptr;
  PlaybackOpener playbackWindow_;
  std::unique_ptr<ToolWindowSet> toolWindows_;
  QPointer<Splash> splash_;
  // Made by the first stop request.
  std::unique_ptr<ModalStopper> modalStopper_;
  // The PTZ pad while it is open.
  QPointer<PTZWindow> pad_;
  OleDate startTime_ = 0;
};

// Copies the built-in page templates (":/templates/...") into the folder when missing.
void CopyBuiltInTemplates(const std::string& templatesFolder);

}  // namespace vorlane
