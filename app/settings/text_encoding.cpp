/*
 * Converts between UTF-8, UTF-16 and Windows-1252 one code point at a time, keeping no state
 * between calls. DecodeUtf8 is the strict decoder behind both the validity check and the UTF-16
 * conversion, and AppendUtf8 is the encoder behind both conversions to UTF-8. They treat bad input
 * differently: the check stops at the first bad byte, while the conversion puts in a replacement
 * character and goes on.
 */
#include "app/settings/text_encoding.h"

#include <array>
#include <cstdint>

namespace vorlane {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code page's characters for 0x80..0x9F; 0xA0..0xFF are Latin-1.
constexpr std::array<char16_t, 32> kCp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr std::array<char16_t, 128> MakeCp1252Table() {
  std::array<char16_t, 128> table{};
  for (size_t i = 0; i < 128; ++i) {
    // The index is the byte minus 0x80, so index 32 is byte 0xA0, where code point and byte are
    // equal again.
    table[i] = i < 32 ? kCp1252High[i] : static_cast<char16_t>(0x80 + i);
  }
  return table;
}
constexpr std::array<char16_t, 128> kCp1252 = MakeCp1252Table();

// Does not check cp: callers must keep out surrogates and values above U+10FFFF. For example,
// 0x20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes the character at pos; returns its length, 0 when the bytes are not valid UTF-8.
size_t DecodeUtf8(std::string_view text, size_t pos, char32_t& cp) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t first = byte(pos);
  size_t length = 0;
  // The smallest code point that needs this length. C0 80 decodes to 0, below 0x80, and is refused
  // as overlong.
  char32_t min = 0;
  if (first < 0x80) {
    cp = first;
    return 1;
  }
  if ((first & 0xE0) == 0xC0) {
    length = 2, cp = first & 0x1F, min = 0x80;
  } else if ((first & 0xF0) == 0xE0) {
    length = 3, cp = first & 0x0F, min = 0x800;
  } else if ((first & 0xF8) == 0xF0) {
    length = 4, cp = first & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // Checked before the loop, so a character cut off at the end of the text is never read past it.
  if (pos + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(pos + i) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    char32_t cp = 0;
    const size_t length = DecodeUtf8(text, pos, cp);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

std::string Windows1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (const char ch : text) {
    const auto byte = static_cast<uint8_t>(ch);
    AppendUtf8(out, byte < 0x80 ? byte : kCp1252[byte - 0x80]);
  }
  return out;
}

std::string TextFromProfileBytes(std::string_view raw) {
  // The choice is made for the whole text: a single invalid byte makes every byte count as
  // Windows-1252. Bytes C3 A9 stay as they are, while a lone E9 becomes C3 A9.
  return IsValidUtf8(raw) ? std::string(raw) : Windows1252ToUtf8(raw);
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  for (size_t pos = 0; pos < text.size();) {
    char32_t cp = 0;
    size_t length = DecodeUtf8(text, pos, cp);
    // Only one byte is skipped, so decoding can pick up again at the next valid character; a
    // cut-off F0 9F gives two replacements.
    if (length == 0) cp = kReplacement, length = 1;
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600; its upper ten bits 0x3D give D83D and its lower ten bits 0x200 give
      // DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    pos += length;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      // The low half of the pair has been used, so the loop must not visit it again as an unpaired
      // surrogate.
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

size_t Utf8PieceEnd(std::string_view text, size_t start, size_t maxBytes) {
  // text[end] is the first byte left out. If it is a continuation byte the cut would split a
  // character, so end moves back: for 61 C3 A9 with maxBytes 2 it goes from 2 to 1.
  size_t end = start + maxBytes;
  if (end >= text.size()) return text.size();
  while (end > start && (static_cast<uint8_t>(text[end]) & 0xC0) == 0x80) --end;
  // Ending back at start means no whole character fitted; one byte is taken so that a caller
  // looping over pieces still moves on.
  return end > start ? end : start + 1;
}

}  // namespace vorlane
