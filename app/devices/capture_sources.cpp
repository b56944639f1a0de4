#include "app/devices/capture_sources.h"

#include "netcapture/netcapture.h"
#include "platform/userstore.h"

namespace vorlane {

std::string ElmoDefaultLogin() {
  std::string login = RegistryReadValue(kHKeyCurrentUser, kVorlaneKeyPath, kElmoDefaultLoginValue);
  return login.empty() ? kElmoDefaultLogin : login;
}

void RegisterCaptureSources() {
  netcapture::RegisterNetCapture(netcapture::NetCaptureSettings{.elmoDefaultLogin = ElmoDefaultLogin()});
  // The local capture device registers here.
}

}  // namespace vorlane
