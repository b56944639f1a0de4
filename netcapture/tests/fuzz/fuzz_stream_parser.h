// Shared body of the stream parser fuzz targets: the first byte sets the chunk size, the rest is
// the stream. The parser must stay within its cap and hand on only byte ranges of the stream.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "netcapture/stream_parser.h"

inline void FuzzStreamParser(vorlane::netcapture::StreamParser& parser, const uint8_t* data, size_t size) {
  if (size == 0) return;
  const size_t chunk = 1 + data[0];
  const std::span<const uint8_t> stream(data + 1, size - 1);
  for (size_t at = 0; at < stream.size(); at += chunk) {
    parser.Feed(stream.subspan(at, std::min(chunk, stream.size() - at)), [&](std::span<const uint8_t> image) {
      if (image.empty() || memmem(stream.data(), stream.size(), image.data(), image.size()) == nullptr) abort();
    });
    if (parser.Held() > parser.Cap()) abort();
  }
}
