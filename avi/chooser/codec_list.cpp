/*
 * Builds the chooser's codec list by passing the registered codecs one by one through a filter
 * that cuts, drops or renames them, so the registry's order is kept.
 */
#include "avi/chooser/codec_list.h"

#include <algorithm>

#include "avi/encoder_registry.h"

namespace vorlane {
namespace {

constexpr std::string_view kLeftOut[] = {"dvsd", "i420", "m261", "m263", "mrle",
                                         "vqc2", "yuy2", "yvu9", "xjpg", "iyuv"};
constexpr size_t kMaxName = 255;
constexpr size_t kFourCCLength = 4;

}  // namespace

void AddCodec(std::vector<CodecEntry>& list, std::string_view name, std::string_view fourCC) {
  fourCC = fourCC.substr(0, kFourCCLength);
  // Runs after the cut to 4 characters, so a longer FourCC that starts with a left-out one is
  // dropped too.
  if (std::find(std::begin(kLeftOut), std::end(kLeftOut), fourCC) != std::end(kLeftOut)) return;
  CodecEntry entry{std::string(name.substr(0, kMaxName)), std::string(fourCC)};
  if (entry.name.size() < kFourCCLength) {
    entry.name.clear();
    for (char c : entry.fourCC) {
      // 'c' (0x63) becomes 'C' (0x43), while a space (0x20) becomes 0.
      const char upper = static_cast<char>(c & ~0x20);
      if (upper == '\0') break;  // a space becomes the end of the name
      entry.name += upper;
    }
  }
  list.push_back(std::move(entry));
}

std::vector<CodecEntry> RegisteredCodecList() {
  std::vector<CodecEntry> list;
  for (const RegisteredCodec& codec : RegisteredCodecs()) AddCodec(list, codec.name, codec.fourCC);
  return list;
}

}  // namespace vorlane
