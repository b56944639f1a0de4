// Recording stand-ins for the seams the main window and the profile load drive.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "app/engine/seams/capture_source.h"
#include "app/engine/tests/fake_tool_windows.h"
#include "app/engine/seams/web_server.h"
#include "app/ui/windows/system_tray.h"
#include "imaging/dib_section.h"

namespace vorlane::testing {

// Each Connect takes the next scripted result (true when none is left) and records its call.
class FakeCapture final : public CaptureSource {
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
  // When set, a connect without a source takes the network entry with this address, as the
  // control's address box does once the user types one.
  std::string typedAddress;

  bool Connect(const std::string& driver, const std::string& parameters) override {
    calls.push_back({driver, parameters});
    bool ok = true;
    if (!results.empty()) {
      ok = results.front();
      results.pop_front();
    }
    if (ok && driver.empty() && !typedAddress.empty()) {
      driver_ = "Network device";
      parameters_ = "URL=" + typedAddress;
    } else if (ok) {
      driver_ = driver;
      parameters_ = parameters;
    }
    return ok;
  }
  std::string Driver() const override { return driver_; }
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
  std::string driver_;
  std::string parameters_;
  int32_t flip_ = 0;
};

class ScriptedWebServer final : public WebServer {
 public:
  bool startResult = false;
  std::vector<std::string> calls;
  void CheckServer() override { calls.push_back("check"); }
  bool StartServer() override {
    calls.push_back("start");
    return startResult;
  }
  void StopServer() override { calls.push_back("stop"); }
  void SendMJPEGData(const DIBSection&, FrameJpeg&) override {}
  int32_t ViewerCount() override { return 0; }
  void AddBandwidthChunk(int64_t) override {}
};

class FakeTray final : public SystemTray {
 public:
  bool shown = false;

 protected:
  void AddIcon() override { shown = true; }
  void ModifyIcon() override {}
  void DeleteIcon() override { shown = false; }
};

}  // namespace vorlane::testing
