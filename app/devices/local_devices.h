// The local capture devices as the capture control lists them, read from the registered device
// object (RegisterCaptureSources or RegisterWDMDevice first).
#pragma once

#include <string>
#include <vector>

namespace vorlane {

// The names in list order, numbered where they are shared; empty when no device object is
// registered or there are no devices.
std::vector<std::string> LocalCaptureDevices();

}  // namespace vorlane
