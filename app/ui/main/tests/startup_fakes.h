// Recording stand-ins for the seams the main window and the profile load drive.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "app/engine/capture_control.h"
#include "app/engine/tool_windows.h"
#include "app/engine/web_server.h"
#include "app/ui/system_tray.h"
#include "imaging/dib_section.h"

namespace vorlane::testing {

// Each Connect takes the next scripted result (true when none is left) and records its call.
class FakeCapture final : public CaptureControl {
 public:
  struct Call {
    std::string driver;
    std::string parameters;
  };
  std::vector<Call> calls;
  std::deque<bool> results;
  int16_t driverCount = 1;
  bool working = false;
  std::string lastError = "Connection refused";

  bool Connect(const std::string& driver, const std::string& parameters) override {
    calls.push_back({driver, parameters});
    bool ok = true;
    if (!results.empty()) {
      ok = results.front();
      results.pop_front();
    }
    if (ok) parameters_ = parameters;
    return ok;
  }
  bool GetFrame() override { return true; }
  bool Working() const override { return working; }
  const DIBSection& Picture() const override { return picture_; }
  int32_t VideoWidth() const override { return 0; }
  int32_t VideoHeight() const override { return 0; }
  int16_t DriverCount() const override { return driverCount; }
  std::string Parameters() const override { return parameters_; }
  std::string LastError() const override { return lastError; }
  int32_t Flip() const override { return flip_; }
  void SetFlip(int32_t flip) override { flip_ = flip; }
  void Disconnect() override {}
  QWidget* Widget() override { return nullptr; }

 private:
  DIBSection picture_;
  std::string parameters_;
  int32_t flip_ = 0;
};

class FakeWebServer final : public WebServer {
 public:
  bool startResult = false;
  std::vector<std::string> calls;
  void CheckServer() override { calls.push_back("check"); }
  bool StartServer() override {
    calls.push_back("start");
    return startResult;
  }
  void StopServer() override { calls.push_back("stop"); }
  void SendMJPEGData() override {}
  int32_t ViewerCount() override { return 0; }
  void AddBandwidthChunk(int64_t) override {}
};

// Records every call by name; password prompts take queued answers (false when none is left).
class FakeToolWindows final : public ToolWindows {
 public:
  std::vector<std::string> calls;
  std::deque<bool> passwordAnswers;
  std::vector<std::string> prompts;
  bool promptOpen = false;

  void Wizard() override { calls.push_back("Wizard"); }
  void GlobalSet() override { calls.push_back("GlobalSet"); }
  void AlertSet() override { calls.push_back("AlertSet"); }
  void OverlaySet() override { calls.push_back("OverlaySet"); }
  void ProfilesSet() override { calls.push_back("ProfilesSet"); }
  void Playback() override { calls.push_back("Playback"); }
  void Help() override { calls.push_back("Help"); }
  void PTZWindow() override { calls.push_back("PTZWindow"); }
  void UnloadPTZWindow() override { calls.push_back("UnloadPTZWindow"); }
  void MasksSet() override { calls.push_back("MasksSet"); }
  void MotionMap() override { calls.push_back("MotionMap"); }
  void StartupTips() override { calls.push_back("StartupTips"); }
  void DeviceWizard() override { calls.push_back("DeviceWizard"); }
  bool PasswordPrompt(const std::string&, const std::string&, const std::string& caption) override {
    prompts.push_back(caption);
    bool answer = false;
    if (!passwordAnswers.empty()) {
      answer = passwordAnswers.front();
      passwordAnswers.pop_front();
    }
    return answer;
  }
  bool PasswordPromptOpen() const override { return promptOpen; }
  void CheckSchedule() override { calls.push_back("CheckSchedule"); }
  void CheckConsoleLink() override { calls.push_back("CheckConsoleLink"); }
  void InstallKeyboardHook() override { calls.push_back("InstallKeyboardHook"); }
  void RemoveKeyboardHook() override { calls.push_back("RemoveKeyboardHook"); }
};

class FakeTray final : public SystemTray {
 public:
  bool shown = false;
  std::string tip;
  void Attach(QObject*) override {}
  void Show() override { shown = true; }
  void Hide() override { shown = false; }
  void SetIcon(const QIcon&) override {}
  std::string ToolTipText() const override { return tip; }
  void SetToolTipText(const std::string& text) override { tip = text; }
};

}  // namespace vorlane::testing
