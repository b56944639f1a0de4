// Registers WDMDevice as "Kestrum.WDMDevice" with the object factory, over the machine's V4L2
// nodes.
#pragma once

#include <functional>
#include <memory>

#include "wdm/device_dialogs.h"
#include "wdm/wdm_log.h"

namespace vorlane {

// Each device made gets dialogs from `dialogs` (none when empty) and logs through `log` (standard
// error when empty). Calling it again replaces the registration.
void RegisterWDMDevice(std::function<std::unique_ptr<DeviceDialogs>()> dialogs = {}, WdmLogger log = {});

}  // namespace vorlane
