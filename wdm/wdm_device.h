// WDMDevice: the local capture devices of this machine (V4L2 nodes) behind IWDMDevice. "Graph
// built" means the selected node is open; capture runs a CaptureStream on it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/time/clock.h"
#include "vorlane/motion_library.h"
#include "wdm/capture_stream.h"
#include "wdm/device_dialogs.h"
#include "wdm/device_record.h"
#include "wdm/iwdm_device.h"
#include "wdm/v4l2_io.h"
#include "wdm/wdm_log.h"

namespace vorlane {

class WDMDevice final : public IWDMDevice, private ConfigurableDevice {
 public:
  // io and clock must outlive the device; without dialogs no dialog opens.
  WDMDevice(V4l2Io& io, const Clock& clock, std::unique_ptr<DeviceDialogs> dialogs = nullptr, WdmLogger log = {});
  ~WDMDevice() override;

  static constexpr std::chrono::milliseconds kFrameTimeout{8000};

  void EnumerateDevices() override;
  void ReleaseDeviceList() override;
  void CaptureDevice(FrameCell& cell, PreviewSink* preview) override;
  void StopCapture() override;
  void ShowFilterConfig() override;
  void ShowPinConfig() override;
  void SelectDevice(const std::string& DevName) override;
  void GetVideoFrameSize(int32_t& width, int32_t& height) override;
  void ChangeFrameSize() override {}
  void WaitForFrame(int32_t& BoolDone) override;
  void GetDeviceDialogCaps(int32_t& DevCaps) override;
  void DisplayConfigDialog(int32_t DialogID) override;
  void SetStreamProperties(const StreamProperties& properties) override;
  void GetStreamProperties(StreamProperties& properties) override;
  std::string LastError() const override { return lastError_; }
  std::string DeviceParameters() override;
  void DeviceParameters(const std::string& settings) override;
  std::string DeviceName() override;
  int16_t Flip() const override { return flip_.load(); }
  void Flip(int16_t mode) override { flip_.store(mode); }
  int32_t NoRender() const override { return noRender_; }
  void NoRender(int32_t flag) override { noRender_ = flag; }

  // The node in use ("" when none is selected).
  const std::string& NodePath() const { return path_; }

 private:
  // ConfigurableDevice, for the dialogs.
  V4l2Io& Io() override { return io_; }
  int Node() override { return fd_; }
  void ChangeFormat(const DeviceFormat& format) override;
  void ChangeInput(uint32_t input, std::optional<uint64_t> standard) override;

  bool OpenNode();
  void CloseNode();
  void StartCapture();
  // Ends a capture that could not start: the node closes; after a restart, until the caller
  // stops or selects again, every frame request fails with the reason.
  void FailCapture(const std::string& why);
  // StartCapture for a capture that was running.
  void RestartCapture();
  // Stops the stream and starts it again with the current settings, when capture runs.
  void Restart();
  void ShowFrameRateDialog();
  void Log(const std::string& line);

  V4l2Io& io_;
  const Clock& clock_;
  std::unique_ptr<DeviceDialogs> dialogs_;
  WdmLogger log_;
  MotionLibrary motion_;
  std::string lastError_;

  // Listing.
  std::vector<std::string> names_;
  size_t nextName_ = 0;
  bool nameReturned_ = false;

  // Selection and the open node.
  std::string path_;
  int fd_ = -1;
  struct v4lconvert_data* convert_ = nullptr;

  // Capture.
  int32_t requestedWidth_ = 0;
  int32_t requestedHeight_ = 0;
  int32_t fps_ = 8;
  int32_t deviceWidth_ = 0;
  int32_t deviceHeight_ = 0;
  std::optional<DeviceFormat> format_;  // fourcc and field chosen by a record or a dialog
  FrameCell* cell_ = nullptr;
  PreviewSink* preview_ = nullptr;
  std::unique_ptr<CaptureStream> stream_;
  bool stopping_ = false;
  bool requestPending_ = false;
  bool restarting_ = false;
  std::string captureLost_;  // why a restarted capture ended without the caller's stop
  std::chrono::steady_clock::time_point requestTime_{};
  std::atomic<int16_t> flip_{0};
  int32_t noRender_ = 0;

  // Settings record.
  std::optional<DeviceState> stored_;
  bool pending_ = false;
  std::set<std::string> logged_;
};

}  // namespace vorlane
