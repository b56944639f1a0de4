// The order of the program's start-up. Each step is a member of StartupSteps, so the order and
// the early ends are tested with a recording fake while the program runs the real steps.
#pragma once

namespace vorlane {

class StartupSteps {
 public:
  virtual ~StartupSteps() = default;
  virtual void PrepareProgramFolder() = 0;      // creates the program folder, which holds the log
  virtual void LoadBranding() = 0;
  virtual void LogStarting() = 0;
  virtual void PrepareProfilesFolder() = 0;     // and the templates
  virtual void CreateFrameCounterAndTray() = 0;
  virtual void CreateSettings() = 0;
  // True when the command line showed the usage or an error: start-up ends.
  virtual bool ParseCommandLine() = 0;
  virtual void UpdateGraphics() = 0;
  virtual bool Quiet() const = 0;
  virtual void ShowSplash() = 0;
  virtual void SetVersionLabel() = 0;
  virtual void LoadVideoWindows() = 0;
  virtual void CreateSharedObjects() = 0;
  // False when the profile load failed: start-up ends.
  virtual bool LoadProfile() = 0;
  virtual void LogStarted() = 0;
  virtual void ShowStartupTips() = 0;
  virtual void CloseSplashLater() = 0;
  virtual void InstallKeyboardHook() = 0;
  virtual void StartTimers() = 0;
  virtual void SetStartTime() = 0;
  // True once a stop was asked for while starting: start-up ends after the step that runs.
  virtual bool StopRequested() const { return false; }
};

enum class StartupResult {
  kStarted,
  kCommandLineEnded,
  kLoadFailed,
  kFailed,  // a step raised; it has been reported
  kStopped,  // a stop was asked for; the steps after the one that saw it did not run
};

// Runs the steps in order. An exception from a step is reported for "Form_Load" of "Main" with
// the step's line (10, 20, ...) and ends the start-up.
StartupResult RunStartup(StartupSteps& steps);

}  // namespace vorlane
