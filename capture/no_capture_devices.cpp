/*
 * Answers the device interface without any hardware. Methods that report an outcome leave it in
 * lastError_: success where having no device is an acceptable answer, a message where the caller
 * asked for something only a device can give. A later call can overwrite that outcome, so
 * LastError has to be read right after the call it concerns.
 */
#include "capture/no_capture_devices.h"

namespace vorlane {

void NoCaptureDevices::EnumerateDevices() { lastError_ = kWDMSuccess; }

void NoCaptureDevices::ReleaseDeviceList() { lastError_ = kWDMSuccess; }

std::string NoCaptureDevices::DeviceName() {
  lastError_ = "There are no available capture devices on the system";
  return {};
}

void NoCaptureDevices::SelectDevice(const std::string& DevName) {
  lastError_ = "There are no local capture devices available for selection. The most likely\n"
               "cause of this error, is that the device '" + DevName + "' has been removed since\n"
               "it was last used. Please reconnect this device, or select a network source\n"
               "to capture from.";
}

// The cell is left untouched, so it gains no frame from this call.
void NoCaptureDevices::CaptureDevice(FrameCell& /*cell*/, PreviewSink* /*preview*/) {
  lastError_ = "Could not add video capture device to filter graph. The device may be in use by another "
               "application,or a hardware fault may be preventing the device from starting.";
}

// Width and height keep the caller's values, so they mean nothing new after this error.
void NoCaptureDevices::GetVideoFrameSize(int32_t& /*width*/, int32_t& /*height*/) {
  lastError_ = "Unable to retrieve video size data. The interface may not be supported by the capture device.";
}

void NoCaptureDevices::WaitForFrame(int32_t& BoolDone) {
  BoolDone = 0;
  lastError_ = kWDMSuccess;
}

void NoCaptureDevices::GetDeviceDialogCaps(int32_t& DevCaps) {
  DevCaps = 0;
  lastError_ = kWDMSuccess;
}

void NoCaptureDevices::DisplayConfigDialog(int32_t /*DialogID*/) { lastError_ = kWDMSuccess; }

void NoCaptureDevices::SetStreamProperties(const StreamProperties& properties) {
  stream_ = properties;
  lastError_ = kWDMSuccess;
}

// Gives back what SetStreamProperties stored last, or the defaults of StreamProperties before
// that.
void NoCaptureDevices::GetStreamProperties(StreamProperties& properties) {
  properties = stream_;
  lastError_ = kWDMSuccess;
}

}  // namespace vorlane
