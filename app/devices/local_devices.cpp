#include "app/devices/local_devices.h"

#include <cstdint>
#include <limits>

#include "platform/core/objects.h"
#include "wdm/iwdm_device.h"

namespace vorlane {

std::vector<std::string> LocalCaptureDevices() {
  std::vector<std::string> names;
  if (!IsRegistered(kWDMDeviceProgId)) return names;
  const std::unique_ptr<IWDMDevice> device = Create<IWDMDevice>(kWDMDeviceProgId);
  device->EnumerateDevices();
  if (device->LastError() != kWDMSuccess) return names;
  // The control counts its sources in 16 bits, "Network device" last.
  while (names.size() < std::numeric_limits<int16_t>::max() - 1) {
    std::string name = device->DeviceName();
    if (name.empty()) break;
    names.push_back(std::move(name));
  }
  device->ReleaseDeviceList();
  return names;
}

}  // namespace vorlane
