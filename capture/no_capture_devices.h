// The device object of a PC without local capture devices: lists nothing, selects nothing and
// reports no dialogs. The control uses it while no device object is registered.
#pragma once

#include <string>

#include "wdm/iwdm_device.h"

namespace vorlane {

class NoCaptureDevices final : public IWDMDevice {
 public:
  void EnumerateDevices() override;
  void ReleaseDeviceList() override;
  void CaptureDevice(FrameCell& cell, PreviewSink* preview) override;
  void StopCapture() override {}
  void ShowFilterConfig() override {}
  void ShowPinConfig() override {}
  void SelectDevice(const std::string& DevName) override;
  void GetVideoFrameSize(int32_t& width, int32_t& height) override;
  void ChangeFrameSize() override {}
  void WaitForFrame(int32_t& BoolDone) override;
  void GetDeviceDialogCaps(int32_t& DevCaps) override;
  void DisplayConfigDialog(int32_t DialogID) override;
  void SetStreamProperties(const StreamProperties& properties) override;
  void GetStreamProperties(StreamProperties& properties) override;
  std::string LastError() const override { return lastError_; }
  std::string DeviceParameters() override { return settings_; }
  void DeviceParameters(const std::string& settings) override { settings_ = settings; }
  std::string DeviceName() override;
  int16_t Flip() const override { return flip_; }
  void Flip(int16_t mode) override { flip_ = mode; }
  int32_t NoRender() const override { return noRender_; }
  void NoRender(int32_t flag) override { noRender_ = flag; }

 private:
  std::string lastError_;
  std::string settings_;
  StreamProperties stream_;
  int16_t flip_ = 0;
  int32_t noRender_ = 0;
};

}  // namespace vorlane
