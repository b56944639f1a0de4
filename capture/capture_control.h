// The capture control's core: the driver list, connecting and disconnecting a source, grabbing,
// the Parameters string, capabilities and the configuration dialogs. It paints nothing; the
// widget over it (VLFramix) lays out, paints and raises the events through CaptureView.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "capture/capture_types.h"
#include "capture/local_grab.h"
#include "capture/network_grab.h"
#include "capture/picture_helpers.h"
#include "wdm/iwdm_device.h"

namespace vorlane {

// The value of a driver text that Connect reads as a position in the driver list ("2", " 2.5",
// "-1"); none for a name.
std::optional<double> NumericDriver(const std::string& text);

class CaptureView {
 public:
  virtual ~CaptureView() = default;
  // Lays the control out for the current video; ends by raising Resize(false).
  virtual void ResizeToVideo() = 0;
  virtual void RaiseResize(bool videoSizeChanged) = 0;
  // Shows a network or built-in picture in the preview area.
  virtual void ShowPicture(const std::shared_ptr<const DIBSection>& picture) = 0;
  // Where a local device sends its preview frames.
  virtual PreviewSink* PreviewTarget() = 0;
};

// Asks for a network address, starting from url; returns the address to use (url when cancelled).
using AddressDialog = std::function<std::string(const std::string& url)>;
// Asks the question text (Yes/No); true for Yes.
using ErrorQuestion = std::function<bool(const std::string& text)>;

class CaptureControl {
 public:
  // Creates the device object by kWDMDeviceProgId, or NoCaptureDevices while none is registered,
  // and the HTTP client; a failure to create either is raised.
  explicit CaptureControl(CaptureView& view);
  ~CaptureControl();
  CaptureControl(const CaptureControl&) = delete;
  CaptureControl& operator=(const CaptureControl&) = delete;

  int16_t DriverCount();
  // Raise 9 for an index outside the list.
  std::string DriverID(int16_t Index);
  std::string DriverName(int16_t Index);

  // Raises 5 for a "Stream" value without two "x", 6 for one outside 16 bits.
  bool Connect(const std::string& Driver, const std::string& Parameters = "");
  bool Disconnect();
  bool GetFrame();

  std::shared_ptr<const DIBSection> Picture() const { return currentPicture_; }
  int32_t VideoWidth() const;
  int32_t VideoHeight() const;
  int32_t GetCapabilities();
  bool HasDialog(int32_t Dialog);
  void ShowDialog(int32_t DialogID);

  const std::string& Driver() const { return currentDriver_; }
  std::string Parameters();
  const std::string& LastError() const { return errorText_; }
  bool Working() const { return busy_; }

  int16_t Flip() const { return flip_; }
  void Flip(int16_t mode);
  bool Preview() const { return preview_; }
  void Preview(bool on);

  // A local device is the source (neither the network, the built-in picture nor none).
  bool IsLocalDevice() const;
  bool DeviceCapturing() const { return deviceCapturing_; }
  IWDMDevice& Device() { return *device_; }

  void SetAddressDialog(AddressDialog dialog) { addressDialog_ = std::move(dialog); }
  void SetErrorQuestion(ErrorQuestion question) { errorQuestion_ = std::move(question); }

 private:
  std::string Parameter(std::string_view key) const;
  bool ConnectBuiltinPicture();
  bool ConnectNetwork();
  bool ConnectLocal();
  // True (with ErrorText set) when the device's last call failed.
  bool DeviceFailed();
  bool GrabNetwork();
  // The address dialog loops of the network and the built-in picture source.
  void AskNetworkAddress();
  void AskAddressLeavingBuiltinPicture();
  bool AskAnotherSource();
  std::string AskAddress(const std::string& url);

  CaptureView& view_;
  std::unique_ptr<IWDMDevice> device_;
  NetworkGrab network_;
  LocalGrab local_;
  AddressDialog addressDialog_;
  ErrorQuestion errorQuestion_;

  std::string currentDriver_;
  std::string parameterString_;
  std::string currentURL_;
  std::string errorText_;
  bool busy_ = false;
  int32_t frameWidth_ = 0;
  int32_t frameHeight_ = 0;
  int16_t networkIndex_ = 0;
  bool deviceCapturing_ = false;
  bool preview_ = true;
  int16_t flip_ = FlipNone;
  std::shared_ptr<const DIBSection> currentPicture_;
  int32_t lastWidth_ = 0;
  int32_t lastHeight_ = 0;
};

}  // namespace vorlane
