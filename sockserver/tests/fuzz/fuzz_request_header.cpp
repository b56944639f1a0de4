// The request-header reader over bytes arriving in pieces: the first byte sets the piece size.
// The header handed on is a prefix of what arrived, ends at the first blank line or at the bound.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "sockserver/request_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = 1 + data[0];
  const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);
  vorlane::RequestReader reader;
  size_t fed = 0;
  while (fed < stream.size() && !reader.Complete()) {
    const auto space = reader.Space();
    const size_t count = std::min({piece, stream.size() - fed, space.size()});
    if (count == 0) abort();  // no room and not complete
    std::memcpy(space.data(), stream.data() + fed, count);
    fed += count;
    reader.Received(count);
  }
  if (!reader.Complete()) return 0;
  const std::string header = reader.Header();
  if (header.size() > vorlane::RequestReader::kMaxHeaderBytes || stream.substr(0, header.size()) != header) abort();
  const size_t blank = stream.find("\r\n\r\n");
  const size_t expected = blank == std::string_view::npos || blank + 4 > vorlane::RequestReader::kMaxHeaderBytes
                              ? vorlane::RequestReader::kMaxHeaderBytes
                              : blank + 4;
  if (header.size() != expected) abort();
  return 0;
}
