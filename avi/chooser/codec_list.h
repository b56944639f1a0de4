// The chooser's list of codecs: entries added one by one, some FourCCs left out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

struct CodecEntry {
  std::string name;    // at most 255 bytes
  std::string fourCC;  // at most 4 characters
};

// Appends the codec unless its FourCC is one the chooser leaves out (compared with case). A name
// shorter than 4 characters is replaced by the FourCC with bit 0x20 of each character cleared.
void AddCodec(std::vector<CodecEntry>& list, std::string_view name, std::string_view fourCC);

// The codecs offered by this writer (encoder_registry.h), through AddCodec.
std::vector<CodecEntry> RegisteredCodecList();

}  // namespace vorlane
