/*
 * Splices a property set into finished JPEG bytes and builds the version text for it. Both checks
 * run before the first write, so a raised error finds the bytes untouched.
 */
#include "app/engine/stills/still_metadata.h"

#include <cstdio>

#include "app/engine/macros.h"
#include "platform/core/errors.h"
#include "vorlane_version.h"

namespace vorlane {

void AddMetaData(Bytes& bytes, const PropertySet& bag) {
  const Bytes contents = bag.Contents();
  // The length test comes first because size() - 2 would wrap around on shorter input.
  if (bytes.size() < 2 || bytes[bytes.size() - 2] != 0xFF || bytes.back() != 0xD9)
    RaiseError(err::kInvalidCall, "The JPEG bytes do not end with an end-of-image marker");
  if (contents.size() > kMaxMetadataBytes)
    RaiseError(err::kInvalidCall, "The still's metadata of " + std::to_string(contents.size()) +
                                      " bytes is longer than " + std::to_string(kMaxMetadataBytes) + " bytes");
  // With 100 bytes and a set of 10, u is 99, the new size 114, and the marker closes at 112 and
  // 113.
  const size_t u = bytes.size() - 1;  // the D9 of the marker; the FF before it opens the segment
  const size_t length = contents.size() + 2;
  bytes.resize(u + contents.size() + 5);
  bytes[u] = 0xFE;
  bytes[u + 1] = static_cast<uint8_t>(length >> 8);
  bytes[u + 2] = static_cast<uint8_t>(length & 0xFF);
  std::copy(contents.begin(), contents.end(), bytes.begin() + static_cast<std::ptrdiff_t>(u + 3));
  bytes[u + contents.size() + 3] = 0xFF;
  bytes[u + contents.size() + 4] = 0xD9;
}

std::string StillVersionText(int major, int minor, int revision) {
  char text[48];
  std::snprintf(text, sizeof text, "QTS-%02d%02d%02d", major, minor, MacroBuildNumber(revision));
  return text;
}

std::string StillVersionText() { return StillVersionText(kVersionMajor, kVersionMinor, kVersionBuild); }

}  // namespace vorlane
