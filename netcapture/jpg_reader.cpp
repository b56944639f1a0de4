#include "netcapture/jpg_reader.h"

#include "imaging/intel_jpeg_library.h"
#include "netcapture/reader_common.h"
#include "netcapture/url.h"
#include "netcapture/vlcap_errors.h"
#include "platform/core/errors.h"

namespace vorlane::netcapture {

Jpg::Jpg(HttpReaderOptions options) : transfer_(options.timeouts) {}

bool Jpg::connect(const Bytes& OptionData) {
  const std::string url = ReadOptions(OptionData).ReadString("URL");
  if (url.empty()) return false;
  const auto parts = CrackURL(url);
  if (!parts || parts->schemeNumber != UrlScheme::Http || !transfer_.Valid()) {
    RaiseCapError(VLCapErrorDeviceNotFound, captext::kSessionFailed);
  }
  address_ = HttpAddress(*parts);
  return true;
}

Bytes Jpg::JpgData() {
  if (!address_) RaiseCapError(VLCapErrorDisconnected, captext::kServerFailed);
  Bytes body;
  bool tooLarge = false;
  const TransferResult result =
      transfer_.Perform({.url = *address_, .userAgent = kUserAgent}, [&](std::span<const uint8_t> piece) {
        tooLarge = body.size() + piece.size() > kMaxBody;
        if (!tooLarge) body.insert(body.end(), piece.begin(), piece.end());
        return !tooLarge;
      });
  switch (result) {
    case TransferResult::Done:
      return body;
    case TransferResult::Broken:
      RaiseCapError(VLCapErrorDisconnected, captext::kReceiveFailed);
    default:
      RaiseCapError(VLCapErrorDisconnected, captext::kServerFailed);
  }
}

void Jpg::Disconnect() { address_.reset(); }

void Jpg::Callback() {
  const Bytes image = JpgData();
  auto picture = std::make_unique<DIBSection>();
  if (!LoadJPGFromBytes(*picture, image)) RaiseError(err::kOutOfMemory);
  picture_ = std::move(picture);
  if (ImageCapEvents* events = events_) events->PictureReady();
}

}  // namespace vorlane::netcapture
