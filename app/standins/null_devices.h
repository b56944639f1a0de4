// A web server, camera control and AVI writer that do nothing, for the replay tool, the tests and
// the screenshot programs, which run the engine without them.
#pragma once

#include <functional>

#include "app/engine/seams/timespan_recorder.h"
#include "app/engine/seams/ptz_controller.h"
#include "app/engine/seams/web_server.h"

namespace vorlane {

// Serves nothing: starting logs why and fails.
class NullWebServer final : public WebServer {
 public:
  // enabled tells whether the settings enable the server.
  explicit NullWebServer(std::function<bool()> enabled) : enabled_(std::move(enabled)) {}
  void CheckServer() override;
  bool StartServer() override;
  void StopServer() override;
  void SendMJPEGData(const DIBSection&, FrameJpeg&) override {}
  int32_t ViewerCount() override { return 0; }
  void AddBandwidthChunk(int64_t) override {}

 private:
  std::function<bool()> enabled_;
  bool running_ = false;
};

// Never connected; moves do nothing.
class NullPTZController final : public PTZController {
 public:
  void CheckController() override {}
  bool StartController() override { return false; }
  void StopController() override {}
  bool Connected() const override { return false; }
  int32_t Capabilities() const override { return 0; }
  void Move(int32_t, float) override {}
  void Home() override {}
  void GotoPreset(int32_t) override {}
  void NextPreset() override {}
  void SaveRealPreset(int32_t) override {}
  void MoveFromCentre(int32_t, int32_t) override {}
  void Zoom(int32_t) override {}
  float Pan() const override { return 0; }
  float Tilt() const override { return 0; }
};

// Opens nothing: every write reports that no file is open.
class NullTimespanRecorder final : public TimespanRecorder {
 public:
  void SetCompressorOptions(const std::string&) override {}
  int32_t InitialiseAVI(const std::string&, int16_t, int16_t, int16_t, int16_t) override;
  int32_t WriteBMPFromPtr(const DIBSection&) override;
  void CloseAVI() override {}
  std::string LastError() const override { return lastError_; }

 private:
  std::string lastError_;
};

}  // namespace vorlane
