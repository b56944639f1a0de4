/*
 * Drives one picture source at a time: a local device, a network address or the built-in picture,
 * with currentDriver_ deciding which path a call takes. Connect drops the previous source,
 * resolves a numeric driver to a name and hands over to the matching connect method; GetFrame then
 * grabs through network_ or local_. The address dialog loops change currentURL_ and use GetFrame
 * to test it. Failures leave their text in errorText_, which GetFrame clears at its start.
 */
#include "capture/capture_control.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>

#include "capture/localise_text.h"
#include "capture/no_capture_devices.h"
#include "capture/parameters.h"
#include "platform/core/errors.h"
#include "platform/core/objects.h"

namespace vorlane {
namespace {

constexpr const char* kDefaultStream = "352x288x10XX";
constexpr const char* kDriverPrefix = "Error connecting to the capture driver: ";

// NoCaptureDevices has the same interface, so the other methods call device_ alike whether or not
// a driver is registered.
std::unique_ptr<IWDMDevice> MakeDevice() {
  if (IsRegistered(kWDMDeviceProgId)) return Create<IWDMDevice>(kWDMDeviceProgId);
  return std::make_unique<NoCaptureDevices>();
}

}  // namespace

std::optional<double> NumericDriver(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  const size_t last = text.find_last_not_of(' ') + 1;
  size_t start = first;
  // from_chars takes a minus sign but no plus sign, so a leading plus is stepped over.
  if (text[start] == '+') ++start;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data() + start, text.data() + last, value);
  // The number must fill the trimmed text, so "2x" counts as a name. from_chars also reads "inf"
  // and "nan", which are no list positions.
  if (ec != std::errc() || end != text.data() + last || !std::isfinite(value)) return std::nullopt;
  return value;
}

// local_ refers to the device, so device_ must stay declared before it. DriverCount runs here to
// set networkIndex_, which DriverName checks against.
CaptureControl::CaptureControl(CaptureView& view) : view_(view), device_(MakeDevice()), local_(*device_) {
  DriverCount();
}

CaptureControl::~CaptureControl() { Disconnect(); }

// Counts names until an empty one; the count is also the index of the network entry that follows
// them. Two devices give networkIndex_ 2 and a result of 3; when enumeration fails, the network
// entry is alone at index 0.
int16_t CaptureControl::DriverCount() {
  device_->EnumerateDevices();
  if (device_->LastError() != kWDMSuccess) {
    networkIndex_ = 0;
    return 1;
  }
  // The loop's limit keeps count + 1 within int16_t.
  int16_t count = 0;
  while (count < std::numeric_limits<int16_t>::max() - 1 && !device_->DeviceName().empty()) ++count;
  device_->ReleaseDeviceList();
  networkIndex_ = count;
  return static_cast<int16_t>(count + 1);
}

std::string CaptureControl::DriverID(int16_t Index) { return DriverName(Index); }

std::string CaptureControl::DriverName(int16_t Index) {
  if (Index < 0 || Index > networkIndex_) RaiseError(err::kSubscript);
  if (Index == networkIndex_) return kNetworkDevice;
  device_->EnumerateDevices();
  std::string name;
  // The device hands out one name a call, so reaching entry 2 takes three calls. An empty name
  // means the list has shrunk since it was counted, which counts as a bad index.
  for (int i = 0; i <= Index; ++i) name = device_->DeviceName();
  device_->ReleaseDeviceList();
  if (name.empty()) RaiseError(err::kSubscript);
  return name;
}

std::string CaptureControl::Parameter(std::string_view key) const { return GetParameter(parameterString_, key); }

bool CaptureControl::IsLocalDevice() const {
  return !currentDriver_.empty() && currentDriver_ != kNetworkDevice && currentDriver_ != kErrorSource;
}

bool CaptureControl::Connect(const std::string& Driver, const std::string& Parameters) {
  Disconnect();
  parameterString_ = Parameters;
  // No driver means the first entry of the list.
  currentDriver_ = Driver.empty() ? "0" : Driver;
  if (const std::optional<double> number = NumericDriver(currentDriver_)) {
    const double index = std::nearbyint(*number);  // halves go to the even neighbour
    // The range is checked before the cast, which is undefined for a double outside int16_t.
    // "40000" fails here and "-1" in DriverID; both end in the same message and a false result.
    try {
      if (index < std::numeric_limits<int16_t>::min() || index > std::numeric_limits<int16_t>::max()) {
        RaiseError(err::kOverflow);
      }
      currentDriver_ = DriverID(static_cast<int16_t>(index));
    } catch (const ComError&) {
      errorText_ = std::string(kDriverPrefix) + "Device ID unrecognized";
      return false;
    }
  }
  bool result = false;
  if (currentDriver_ == kErrorSource) {
    result = ConnectBuiltinPicture();
  } else if (currentDriver_ == kNetworkDevice) {
    result = ConnectNetwork();
  } else {
    result = ConnectLocal();
  }
  if (result) view_.ResizeToVideo();
  return result;
}

bool CaptureControl::ConnectBuiltinPicture() {
  currentURL_ = Parameter("url");
  // GetFrame loads nothing while the driver is kErrorSource, so the driver poses as the network
  // source for this one call. GetFrame turns standard exceptions into false, so the name is put
  // back after those too.
  currentDriver_ = kNetworkDevice;
  const bool result = GetFrame();
  currentDriver_ = kErrorSource;
  if (result) view_.ShowPicture(currentPicture_);
  return result;
}

bool CaptureControl::ConnectNetwork() {
  currentURL_ = Parameter("url");
  // An empty address is asked for once, without the dialog's own retry question: a failure is
  // Connect's result, and its caller asks what to do next, so the user is asked once.
  if (currentURL_.empty()) currentURL_ = AskAddress(currentURL_);
  const bool result = GetFrame();
  // Shown even with preview off, when GrabNetwork leaves the view alone.
  if (result) view_.ShowPicture(currentPicture_);
  return result;
}

// Ask directly after the device call in question; errorText_ is left untouched on success.
bool CaptureControl::DeviceFailed() {
  const std::string text = device_->LastError();
  if (text == kWDMSuccess) return false;
  errorText_ = kDriverPrefix + text;
  return true;
}

bool CaptureControl::ConnectLocal() {
  device_->SelectDevice(currentDriver_);
  if (DeviceFailed()) return false;
  const std::string settings = Parameter("DeviceSettings");
  if (!settings.empty()) {
    device_->DeviceParameters(settings);
    if (DeviceFailed()) return false;
  }
  std::string stream = Parameter("Stream");
  if (stream.empty()) stream = kDefaultStream;
  // A malformed stream text raises out of Connect instead of returning false, since no handler
  // encloses this call.
  device_->SetStreamProperties(ParseStreamText(stream));
  local_.Restart();
  device_->CaptureDevice(local_.Cell(), view_.PreviewTarget());
  if (DeviceFailed()) return false;
  // The size comes from the running device, not from the requested stream; VideoWidth, VideoHeight
  // and local grabs use it.
  device_->GetVideoFrameSize(frameWidth_, frameHeight_);
  if (DeviceFailed()) return false;
  deviceCapturing_ = true;
  local_.Restart();
  return true;
}

bool CaptureControl::Disconnect() {
  // Both kinds of source are stopped whichever was in use. The last picture and address stay.
  network_.ReleaseReader();
  device_->StopCapture();
  currentDriver_.clear();
  return true;
}

bool CaptureControl::GetFrame() {
  errorText_.clear();
  bool result = false;
  // A call made while a grab is running, such as from an event handler, is refused instead of
  // nesting.
  if (busy_) {
    errorText_ = "Still busy";
  } else {
    busy_ = true;
    try {
      if (currentDriver_ == kErrorSource) {
        result = true;
      } else if (currentDriver_ == kNetworkDevice) {
        result = GrabNetwork();
      } else if (!currentDriver_.empty()) {
        result = local_.Grab(currentPicture_, frameWidth_, frameHeight_);
      }
    } catch (const std::exception&) {
      result = false;
    }
    busy_ = false;
  }
  // Checked after failed grabs too. The new size is stored before RaiseResize, so a GetFrame made
  // from its handler finds no change and doesn't raise it again.
  if (VideoWidth() != lastWidth_ || VideoHeight() != lastHeight_) {
    view_.ResizeToVideo();
    lastWidth_ = VideoWidth();
    lastHeight_ = VideoHeight();
    view_.RaiseResize(true);
  }
  return result;
}

bool CaptureControl::GrabNetwork() {
  // Grabs into a local pointer, so a failure keeps the last good picture.
  std::shared_ptr<const DIBSection> picture;
  if (!network_.Grab(currentURL_, flip_, picture, errorText_)) return false;
  currentPicture_ = std::move(picture);
  if (preview_) view_.ShowPicture(currentPicture_);
  return true;
}

int32_t CaptureControl::VideoWidth() const {
  if (currentDriver_ == kNetworkDevice || currentDriver_ == kErrorSource) {
    return currentPicture_ ? currentPicture_->Width() : 0;
  }
  return frameWidth_;
}

int32_t CaptureControl::VideoHeight() const {
  if (currentDriver_ == kNetworkDevice || currentDriver_ == kErrorSource) {
    return currentPicture_ ? currentPicture_->Height() : 0;
  }
  return frameHeight_;
}

std::string CaptureControl::Parameters() {
  if (currentDriver_.empty() || currentDriver_ == kErrorSource) return {};
  if (currentDriver_ == kNetworkDevice) return "URL=" + EscapeParameter(currentURL_);
  StreamProperties stream;
  device_->GetStreamProperties(stream);
  return "Stream=" + FormatStreamText(stream) + "|DeviceSettings=" + device_->DeviceParameters();
}

int32_t CaptureControl::GetCapabilities() {
  if (currentDriver_ == kErrorSource) return 0;
  if (currentDriver_ == kNetworkDevice) return CapabilityDlgSource;
  int32_t caps = 0;
  device_->GetDeviceDialogCaps(caps);
  return caps;
}

bool CaptureControl::HasDialog(int32_t Dialog) {
  const int32_t caps = GetCapabilities();
  switch (Dialog) {
    case DialogSource:
    case DialogFilter: return (caps & (CapabilityDlgSource | CapabilityDlgFilter)) != 0;
    case DialogDisplay: return (caps & CapabilityDlgDisplay) != 0;
    case DialogPin: return (caps & CapabilityDlgPin) != 0;
    case DialogFrameRate: return (caps & CapabilityDlgFrameRate) != 0;
    case DialogCrossBar: return (caps & CapabilityDlgCrossBar) != 0;
    case DialogTVTuner: return (caps & CapabilityDlgTVTuner) != 0;
    default: return false;
  }
}

void CaptureControl::ShowDialog(int32_t DialogID) {
  const bool addressDialog = DialogID == DialogSource || DialogID == DialogFilter;
  if (currentDriver_ == kNetworkDevice) {
    if (addressDialog) AskNetworkAddress();
    return;
  }
  if (currentDriver_ == kErrorSource) {
    if (addressDialog) AskAddressLeavingBuiltinPicture();
    return;
  }
  // The capability bit of the dialog; none for identifiers outside the 32 bits.
  const int32_t bit = DialogID <= 0 || DialogID > 31 ? 0 : int32_t(uint32_t{1} << (DialogID - 1));
  // Identifiers count from 1 in the order of the capability bits: DialogPin is 4 and gives 1 << 3
  // = 8, CapabilityDlgPin.
  device_->DisplayConfigDialog(bit);
  if (DialogID == DialogPin) view_.ResizeToVideo();
}

std::string CaptureControl::AskAddress(const std::string& url) {
  return addressDialog_ ? addressDialog_(url) : url;
}

bool CaptureControl::AskAnotherSource() {
  std::string text = LocaliseText("{#2100}");
  const size_t at = text.find("{error}");
  if (at != std::string::npos) text.replace(at, 7, errorText_);
  // Without a question callback the answer is no, which ends the dialog loops.
  return errorQuestion_ && errorQuestion_(text);
}

void CaptureControl::AskNetworkAddress() {
  const std::string old = currentURL_;
  for (;;) {
    currentURL_ = AskAddress(currentURL_);
    // An unchanged address, as after a cancelled first dialog, ends the loop without a grab. A
    // retry starts from the address that failed, and giving up restores the old one.
    if (currentURL_ == old || GetFrame()) return;
    if (!AskAnotherSource()) {
      network_.ReleaseReader();
      currentURL_ = old;
      return;
    }
  }
}

void CaptureControl::AskAddressLeavingBuiltinPicture() {
  const std::string old = currentURL_;
  for (;;) {
    currentURL_ = AskAddress(Parameter("lasturl"));
    // Must precede GetFrame, which would report success for the built-in picture without trying
    // the address.
    currentDriver_ = kNetworkDevice;
    if (currentURL_.empty() || GetFrame()) return;
    if (!AskAnotherSource()) {
      network_.ReleaseReader();
      currentDriver_ = kErrorSource;
      currentURL_ = old;
      return;
    }
  }
}

void CaptureControl::Flip(int16_t mode) {
  // Network grabs read flip_ and local frames are left to the device, so both are told and the
  // mode outlasts a change of source.
  flip_ = mode;
  device_->Flip(mode);
}

void CaptureControl::Preview(bool on) {
  preview_ = on;
  device_->NoRender(on ? 0 : 1);
}

}  // namespace vorlane
