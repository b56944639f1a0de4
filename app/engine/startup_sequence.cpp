/*
 * Runs the start-up steps in a fixed order and turns every way of ending into a StartupResult. The
 * trap is told a number before each numbered step, so a report can name the one that threw. A stop
 * request is polled only at certain points, and the steps already done are not undone here.
 */
#include "app/engine/startup_sequence.h"

#include "app/common/error_report.h"

namespace vorlane {

StartupResult RunStartup(StartupSteps& steps) {
  ProcedureTrap trap{"Form_Load", "Main"};
  try {
    trap.Step(10);
    steps.PrepareProgramFolder();
    trap.Step(20);
    steps.LoadBranding();
    trap.Step(30);
    steps.LogStarting();
    trap.Step(40);
    steps.PrepareProfilesFolder();
    trap.Step(60);
    steps.CreateFrameCounterAndTray();
    trap.Step(70);
    steps.CreateSettings();
    trap.Step(80);
    // Returns before any splash or window step.
    if (steps.ParseCommandLine()) return StartupResult::kCommandLineEnded;
    trap.Step(90);
    steps.UpdateGraphics();
    trap.Step(100);
    // Quiet is asked only after the command line has been parsed.
    if (!steps.Quiet()) steps.ShowSplash();
    if (steps.StopRequested()) return StartupResult::kStopped;
    trap.Step(110);
    steps.SetVersionLabel();
    trap.Step(120);
    steps.LoadVideoWindows();
    if (steps.StopRequested()) return StartupResult::kStopped;
    trap.Step(130);
    steps.CreateSharedObjects();
    if (steps.StopRequested()) return StartupResult::kStopped;
    trap.Step(140);
    if (!steps.LoadProfile()) return StartupResult::kLoadFailed;
    if (steps.StopRequested()) return StartupResult::kStopped;
    trap.Step(150);
    steps.LogStarted();
    trap.Step(160);
    steps.ShowStartupTips();
    if (steps.StopRequested()) return StartupResult::kStopped;
    trap.Step(170);
    steps.CloseSplashLater();
    trap.Step(180);
    steps.InstallKeyboardHook();
    trap.Step(190);
    steps.StartTimers();
    trap.Step(200);
    steps.SetStartTime();
    return StartupResult::kStarted;
  } catch (...) {
    // The exception ends here; callers see only kFailed.
    trap.Report();
    return StartupResult::kFailed;
  }
}

}  // namespace vorlane
