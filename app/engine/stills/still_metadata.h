// The metadata block inside a still's JPEG: a comment segment (FF FE, a 16-bit big-endian length
// n + 2, then the n bytes of a property set) placed just before the end-of-image marker.
#pragma once

#include <cstddef>
#include <string>

#include "platform/data/bytes.h"
#include "platform/data/propertyset.h"

namespace vorlane {

// The most property-set bytes a comment segment holds.
inline constexpr size_t kMaxMetadataBytes = 65533;

// Inserts the block for the set in front of the closing FF D9, so the bytes grow by exactly n + 4.
// Bytes that do not end in FF D9, or a set longer than kMaxMetadataBytes, raise 5 and stay as
// they were.
void AddMetaData(Bytes& bytes, const PropertySet& bag);

// The "Version" value: "QTS-" and the major, minor and build as two digits each, the build being
// the revision below 100, else its hundreds (3, 2, 145 -> "QTS-030201").
std::string StillVersionText(int major, int minor, int revision);
// The same for this program's version.
std::string StillVersionText();

}  // namespace vorlane
