#include <memory>

#include "netcapture/elmo4.h"
#include "netcapture/http_stream_reader.h"
#include "netcapture/jpg_reader.h"
#include "netcapture/netcapture.h"
#include "platform/core/objects.h"

namespace vorlane::netcapture {

void RegisterNetCapture(const NetCaptureSettings& settings) {
  Register<ImageCap>(kProgIdMJpg, [] { return std::make_unique<MJpg>(); });
  Register<ImageCap>(kProgIdAMJpg, [] { return std::make_unique<AMJpg>(); });
  Register<ImageCap>(kProgIdJpg, [] { return std::make_unique<Jpg>(); });
  Register<ImageCap>(kProgIdElmo4, [settings] { return std::make_unique<Elmo4>(settings); });
}

}  // namespace vorlane::netcapture
