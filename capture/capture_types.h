// Enumerations of the capture control and the names of its sources.
#pragma once

#include <cstdint>

namespace vorlane {

enum Capabilities : int32_t {
  CapabilityDlgSource = 1,
  CapabilityDlgDisplay = 2,
  CapabilityDlgFilter = 4,
  CapabilityDlgPin = 8,
  CapabilityDlgFrameRate = 16,
  CapabilityDlgCrossBar = 32,
  CapabilityDlgTVTuner = 64,
  CapabilityIsWDM = 128,
  CapabilityIsVfW = 256,
  CapabilityIsPicolo = 512,
  CapabilityBusy = 1024,
};

enum Dialogs : int32_t {
  DialogSource = 1,
  DialogDisplay = 2,
  DialogFilter = 3,
  DialogPin = 4,
  DialogFrameRate = 5,
  DialogCrossBar = 6,
  DialogTVTuner = 7,
};

enum FlipModes : int16_t {
  FlipNone = 0,
  FlipHorizontally = 1,
  FlipVertically = 2,
  FlipBoth = 3,
};

// The last entry of the driver list.
inline constexpr const char* kNetworkDevice = "Network device";
// The built-in picture source.
inline constexpr const char* kErrorSource = "Error";

}  // namespace vorlane
