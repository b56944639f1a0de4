/*
 * Registers a factory that builds a WDMDevice, with its own dialogs, for each request.
 */
#include "wdm/register.h"

#include <cstdio>

#include "platform/time/clock.h"
#include "platform/core/objects.h"
#include "wdm/v4l2_io.h"
#include "wdm/wdm_device.h"

namespace vorlane {

void RegisterWDMDevice(std::function<std::unique_ptr<DeviceDialogs>()> dialogs, WdmLogger log) {
  if (!log) log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  Register<IWDMDevice>(kWDMDeviceProgId, [dialogs, log] {
    // One io serves every device made, even after a second registration, since the static belongs
    // to the lambda's body.
    static SystemV4l2Io io;
    return std::unique_ptr<IWDMDevice>(
        std::make_unique<WDMDevice>(io, SystemClock::Instance(), dialogs ? dialogs() : nullptr, log));
  });
}

}  // namespace vorlane
