// IWDMDevice: the local capture device as the capture control drives it. Every member reports its
// outcome in LastError ("Success" after a call that found nothing wrong, else a message); none
// throws. The control creates its device by the ProgID kWDMDeviceProgId.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "imaging/dib_section.h"

namespace vorlane {

inline constexpr const char* kWDMDeviceProgId = "Kestrum.WDMDevice";
inline constexpr const char* kWDMSuccess = "Success";

// Where the device leaves its latest frame: a 24-bit bottom-up picture that owns its pixels and
// carries its own size. The device writes it only inside WaitForFrame, on the caller's thread.
struct FrameCell {
  std::shared_ptr<const DIBSection> frame;
};

// Receives preview frames on the device's own thread.
class PreviewSink {
 public:
  virtual ~PreviewSink() = default;
  virtual void ShowPreview(std::shared_ptr<const DIBSection> frame) = 0;
  // Whether a new frame would be shown now; the device converts a frame for the preview only then.
  virtual bool ReadyForPreview() { return true; }
};

// Requested or current stream format.
struct StreamProperties {
  int32_t width = 0;
  int32_t height = 0;
  int32_t fps = 0;
};

class IWDMDevice {
 public:
  virtual ~IWDMDevice() = default;

  // Starts a listing; DeviceName then gives one name a read, "" at the end.
  virtual void EnumerateDevices() = 0;
  virtual void ReleaseDeviceList() = 0;
  // Starts capture into the cell; preview frames go to the sink unless NoRender is set. The cell
  // and the sink must outlive the capture (StopCapture or the device's end).
  virtual void CaptureDevice(FrameCell& cell, PreviewSink* preview) = 0;
  virtual void StopCapture() = 0;
  virtual void ShowFilterConfig() = 0;
  virtual void ShowPinConfig() = 0;
  virtual void SelectDevice(const std::string& DevName) = 0;
  virtual void GetVideoFrameSize(int32_t& width, int32_t& height) = 0;
  virtual void ChangeFrameSize() = 0;
  // No request pending: places one and sets BoolDone 0. A request pending: sets BoolDone 1 once
  // the cell holds the requested frame, or once 8 s passed without one ("Timeout waiting for
  // frame"); otherwise leaves BoolDone as the caller set it.
  virtual void WaitForFrame(int32_t& BoolDone) = 0;
  virtual void GetDeviceDialogCaps(int32_t& DevCaps) = 0;
  virtual void DisplayConfigDialog(int32_t DialogID) = 0;
  virtual void SetStreamProperties(const StreamProperties& properties) = 0;
  virtual void GetStreamProperties(StreamProperties& properties) = 0;
  virtual std::string LastError() const = 0;
  virtual std::string DeviceParameters() = 0;
  virtual void DeviceParameters(const std::string& settings) = 0;
  virtual std::string DeviceName() = 0;
  virtual int16_t Flip() const = 0;
  virtual void Flip(int16_t mode) = 0;
  virtual int32_t NoRender() const = 0;
  virtual void NoRender(int32_t flag) = 0;
};

}  // namespace vorlane
