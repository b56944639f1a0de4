// The configuration dialogs of a device, shown by a front end (the Qt dialogs of
// vorlane_wdm_dialogs); tests answer them without a window.
#pragma once

#include <cstdint>
#include <optional>

#include "wdm/device_record.h"
#include "wdm/v4l2_io.h"

namespace vorlane {

// What a dialog may do with the open node of the device it configures.
class ConfigurableDevice {
 public:
  virtual ~ConfigurableDevice() = default;
  virtual V4l2Io& Io() = 0;
  // The open node (controls, standards and the tuner are set on it directly).
  virtual int Node() = 0;
  // Sets the format (fourcc, size, field, rate); a running capture restarts with it.
  virtual void ChangeFormat(const DeviceFormat& format) = 0;
  // Selects an input, with a standard for an analogue one; a running capture restarts.
  virtual void ChangeInput(uint32_t input, std::optional<uint64_t> standard) = 0;
};

class DeviceDialogs {
 public:
  virtual ~DeviceDialogs() = default;
  // "Video Source Configuration": each control, applied live; Cancel restores.
  virtual void ShowSource(ConfigurableDevice& device) = 0;
  // "Video Format Configuration": OK applies the format.
  virtual void ShowFormat(ConfigurableDevice& device) = 0;
  // The frame-rate dialog: the rate chosen with OK, none for Close.
  virtual std::optional<int32_t> ShowFrameRate(int32_t current) = 0;
  // "Video Input Configuration": inputs and the standard of an analogue input.
  virtual void ShowInput(ConfigurableDevice& device) = 0;
  // "TV Tuner Configuration": frequency and standard.
  virtual void ShowTuner(ConfigurableDevice& device) = 0;
};

}  // namespace vorlane
