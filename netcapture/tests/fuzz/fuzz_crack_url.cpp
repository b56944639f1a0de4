// A camera address as typed: split or refused, each part within its limit.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "netcapture/url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view url(reinterpret_cast<const char*>(data), size);
  const auto parts = vorlane::netcapture::CrackURL(url);
  if (!parts) return 0;
  if (parts->scheme.size() > 31 || parts->hostName.empty() || parts->hostName.size() > 255 ||
      parts->userName.size() > 127 || parts->password.size() > 127 || parts->urlPath.size() > 2047) {
    abort();
  }
  return 0;
}
