/*
 * Converts codec settings to text with fields at fixed positions, and back. Format appends the
 * fields in order, while Parse fetches each one by its offset, so the offsets must follow the
 * order of Format's calls. Parse checks the decoded state size before it allocates or reads the
 * state. Refusals leave through Refuse, and nothing is kept between calls.
 */
#include "avi/compressor_options_text.h"

namespace vorlane {
namespace {

// Offsets count characters, not bytes. Each number takes 8 characters, so 4, 12, 20 and 28 follow
// from the FourCC's length, and 28 + 8 gives kStateOffset.
constexpr size_t kFourCCLength = 4;
constexpr size_t kKeyFrameOffset = 4;
constexpr size_t kQualityOffset = 12;
constexpr size_t kBytesPerSecondOffset = 20;
constexpr size_t kStateSizeOffset = 28;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads the byte at `offset`: 0 when the text ends before it, -1 when a digit is not hexadecimal.
int ReadByte(std::string_view text, size_t offset) {
  // Parse has already refused odd lengths and passes even offsets, so a digit pair is either
  // wholly present or wholly absent.
  if (offset + 2 > text.size()) return 0;
  const int high = HexValue(text[offset]);
  const int low = HexValue(text[offset + 1]);
  if (high < 0 || low < 0) return -1;
  return high * 16 + low;
}

// A 32-bit number stored least significant byte first; nullopt when a digit is not hexadecimal.
std::optional<uint32_t> ReadNumber(std::string_view text, size_t offset) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) {
    const int byte = ReadByte(text, offset + 2 * i);
    if (byte < 0) return std::nullopt;
    // The digits "10270000" give the bytes 16, 39, 0, 0, so the value is 16 + 39 x 256 = 10000.
    value |= static_cast<uint32_t>(byte) << (8 * i);
  }
  return value;
}

void AppendByte(std::string& text, uint8_t byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  text += kDigits[byte >> 4];
  text += kDigits[byte & 15];
}

void AppendNumber(std::string& text, uint32_t value) {
  for (int i = 0; i < 4; ++i) AppendByte(text, static_cast<uint8_t>(value >> (8 * i)));
}

std::optional<CompressorSettings> Refuse(std::string* why, const char* reason) {
  if (why) *why = reason;
  return std::nullopt;
}

}  // namespace

std::optional<CompressorSettings> CompressorOptionsText::Parse(std::string_view text, std::string* why) {
  if (text.empty()) return Refuse(why, "the text is empty");
  if (text.size() % 2 != 0) return Refuse(why, "the text has an odd length");

  CompressorSettings settings;
  settings.fourCC.assign(kFourCCLength, '\0');
  for (size_t i = 0; i < kFourCCLength && i < text.size(); ++i) settings.fourCC[i] = text[i];

  const auto keyFrames = ReadNumber(text, kKeyFrameOffset);
  const auto quality = ReadNumber(text, kQualityOffset);
  const auto bytesPerSecond = ReadNumber(text, kBytesPerSecondOffset);
  const auto stateSize = ReadNumber(text, kStateSizeOffset);
  if (!keyFrames || !quality || !bytesPerSecond || !stateSize) return Refuse(why, "a digit is not hexadecimal");
  settings.keyFrameInterval = *keyFrames;
  settings.quality = *quality;
  settings.bytesPerSecond = *bytesPerSecond;

  // The comparison keeps the unsigned subtraction from wrapping when the text ends before the
  // state. A text of 40 characters has room for 2 state bytes.
  const size_t available = text.size() > kStateOffset ? (text.size() - kStateOffset) / 2 : 0;
  // Both limits come before the resize, so a size claimed by the text can't cause a large
  // allocation. They also ensure that the loop below never meets the zeros ReadByte gives past the
  // end.
  if (*stateSize > available) return Refuse(why, "the state size runs past the end of the text");
  if (*stateSize > kMaxStateSize) return Refuse(why, "the state size is above 1 MiB");

  settings.state.resize(*stateSize);
  for (size_t i = 0; i < settings.state.size(); ++i) {
    const int byte = ReadByte(text, kStateOffset + 2 * i);
    if (byte < 0) return Refuse(why, "a digit is not hexadecimal");
    settings.state[i] = static_cast<uint8_t>(byte);
  }
  return settings;
}

std::string CompressorOptionsText::Format(const CompressorSettings& settings) {
  std::string text;
  text.reserve(kStateOffset + 2 * settings.state.size());
  // Exactly four characters go out whatever the length of the FourCC, since the numbers must start
  // at offset 4.
  for (size_t i = 0; i < kFourCCLength; ++i) text += i < settings.fourCC.size() ? settings.fourCC[i] : ' ';
  AppendNumber(text, settings.keyFrameInterval);
  AppendNumber(text, settings.quality);
  AppendNumber(text, settings.bytesPerSecond);
  AppendNumber(text, static_cast<uint32_t>(settings.state.size()));
  for (uint8_t byte : settings.state) AppendByte(text, byte);
  return text;
}

}  // namespace vorlane
