/*
 * Registers the network readers with the log-in word looked up at that moment, then the local
 * devices with a factory for their dialogs and a callback for their log lines.
 */
#include "app/devices/capture_sources.h"

#include <memory>

#include "app/common/daily_log.h"
#include "netcapture/netcapture.h"
#include "platform/ini/userstore.h"
#include "wdm/dialogs/qt_device_dialogs.h"
#include "wdm/register.h"

namespace vorlane {

std::string ElmoDefaultLogin() {
  std::string login = RegistryReadValue(kHKeyCurrentUser, kVorlaneKeyPath, kElmoDefaultLoginValue);
  return login.empty() ? kElmoDefaultLogin : login;
}

void RegisterCaptureSources() {
  // The word is looked up during this call, so a stored value has to be in place beforehand.
  netcapture::RegisterNetCapture(netcapture::NetCaptureSettings{.elmoDefaultLogin = ElmoDefaultLogin()});
  // Local V4L2 devices, with their configuration dialogs, log into the daily log.
  RegisterWDMDevice([] { return std::make_unique<QtDeviceDialogs>(); }, [](const std::string& line) { WriteLog(line); });
}

}  // namespace vorlane
