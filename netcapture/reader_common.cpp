#include "netcapture/reader_common.h"

#include <span>

#include "vorlane/motion_library.h"

namespace vorlane::netcapture {
namespace {

const MotionLibrary& Library() {
  static const MotionLibrary library;
  return library;
}

int32_t SearchThroughLibrary(const uint8_t* pattern, int32_t patternLength, const uint8_t* buffer,
                             int32_t bufferLength, int32_t* position) {
  return Library().StringSearch(std::span(pattern, static_cast<size_t>(patternLength)),
                                std::span(buffer, static_cast<size_t>(bufferLength)), *position);
}

}  // namespace

PropertySet ReadOptions(const Bytes& optionData) {
  PropertySet options;
  options.SetContents(optionData);
  return options;
}

std::string HttpAddress(const UrlComponents& url) {
  std::string address = "http://";
  if (!url.userName.empty() || !url.password.empty()) {
    address += url.userName;
    if (!url.password.empty()) address += ":" + url.password;
    address += "@";
  }
  address += url.hostName + ":" + std::to_string(url.port);
  address += url.urlPath.empty() ? "/" : url.urlPath;
  return address + url.extraInfo;
}

StringSearchFn LibraryStringSearch() {
  return Library().HasStringSearch() ? &SearchThroughLibrary : nullptr;
}

}  // namespace vorlane::netcapture
