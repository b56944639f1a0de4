// The compressor options text: a codec's FourCC, then the key-frame interval, the quality, the bytes
// per second and the codec-state size as 8 hexadecimal digits each (least significant byte first),
// then the codec state as two hexadecimal digits per byte. Written in upper case, read in any case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/data/bytes.h"

namespace vorlane {

struct CompressorSettings {
  std::string fourCC;  // always 4 characters; characters a short text lacks are NUL
  uint32_t keyFrameInterval = 0;
  uint32_t quality = 0;  // 0 to 10000
  uint32_t bytesPerSecond = 0;
  Bytes state;

  bool operator==(const CompressorSettings&) const = default;
};

class CompressorOptionsText {
 public:
  // Where the fixed fields end and the codec state starts.
  static constexpr size_t kStateOffset = 36;
  // Largest codec state a text may carry.
  static constexpr size_t kMaxStateSize = 1024 * 1024;

  // Reads a non-empty text. Fields a text shorter than 36 characters lacks read as 0. Refused
  // (nullopt, with the reason in `why`): an empty or odd-length text, a digit that is not
  // hexadecimal, a state size beyond the text or above kMaxStateSize. Characters after the state
  // are ignored.
  static std::optional<CompressorSettings> Parse(std::string_view text, std::string* why = nullptr);

  // The text of the settings: 36 + 2 x state size characters, digits in upper case.
  static std::string Format(const CompressorSettings& settings);
};

}  // namespace vorlane
