// A still's file: the trailer reader over its tail finds a trailer that the bytes hold, or none.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "imaging/digital_signature.h"
#include "platform/files/files.h"

namespace {

const std::string& StillPath() {
  static const std::string path = [] {
    std::string folder = "/tmp/fuzz_still_trailer.XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) abort();
    return folder + "/still.jpg";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!vorlane::WriteFileBytes(StillPath(), vorlane::Bytes(data, data + size))) abort();
  std::string text = "untouched";
  if (!vorlane::ReadSignature(StillPath(), text)) {
    if (text != "untouched") abort();
    return 0;
  }
  // The text sits in the file just before the two length bytes.
  if (text.size() + 6 > size || std::string(reinterpret_cast<const char*>(data) + size - 2 - text.size(), text.size()) != text) {
    abort();
  }
  return 0;
}
