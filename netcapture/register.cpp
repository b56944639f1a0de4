#include <memory>

#include "netcapture/image_cap.h"
#include "netcapture/netcapture.h"
#include "netcapture/vlcap_errors.h"
#include "platform/objects.h"

namespace vorlane::netcapture {
namespace {

// Stands in for the readers until they are built: it never connects.
class UnbuiltReader final : public ImageCap {
 public:
  bool connect(const Bytes&) override { RaiseCapError(VLCapErrorDeviceNotFound, captext::kSessionFailed); }
  bool Connected() override { return false; }
  Bytes JpgData() override { RaiseCapError(VLCapErrorNotConnected); }
  void Disconnect() override {}
};

}  // namespace

void RegisterNetCapture(const NetCaptureSettings&) {
  for (const char* progId : {kProgIdMJpg, kProgIdAMJpg, kProgIdJpg, kProgIdElmo4}) {
    Register<ImageCap>(progId, [] { return std::make_unique<UnbuiltReader>(); });
  }
}

}  // namespace vorlane::netcapture
