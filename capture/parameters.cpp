/*
 * Reads and writes the text forms that describe a capture source. GetParameter splits the raw
 * string first and unescapes only the value it found, so escaped separators inside a value cannot
 * divide it. ParseStreamText and FormatStreamText convert stream properties from and to their "x"
 * text.
 */
#include "capture/parameters.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/core/errors.h"
#include "platform/text/text_compare.h"

namespace vorlane {
namespace {

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    // Skips the inserted text; otherwise the "%" in "%25" would be found again without end.
    at += to.size();
  }
  return text;
}

// The leading decimal number of a text (blanks, sign, digits, decimal part), 0 when none.
double LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  size_t end = i;
  if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  if (end < text.size() && text[end] == '.') {
    ++end;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  }
  const std::string number(text.substr(i, end - i));
  // Only the characters collected above reach strtod, so "1e5" gives 1, and a text without digits
  // gives 0.
  return std::strtod(number.c_str(), nullptr);
}

int32_t RoundTo16Bits(double value) {
  const double rounded = std::nearbyint(value);  // the default mode rounds halves to even
  // The range is checked after rounding: 32767.4 becomes 32767 and passes, while 32767.5 becomes
  // 32768 and raises.
  if (rounded < std::numeric_limits<int16_t>::min() || rounded > std::numeric_limits<int16_t>::max()) {
    RaiseError(err::kOverflow);
  }
  return static_cast<int32_t>(rounded);
}

}  // namespace

std::string EscapeParameter(std::string_view value) {
  // "%" has to go first. With it last, "a=b" would turn into "a%3Db" and then wrongly into
  // "a%253Db".
  std::string text = ReplaceAll(std::string(value), "%", "%25");
  text = ReplaceAll(std::move(text), "=", "%3D");
  return ReplaceAll(std::move(text), "|", "%7C");
}

std::string UnescapeParameter(std::string_view value) {
  std::string text = ReplaceAll(std::string(value), "%3D", "=");
  text = ReplaceAll(std::move(text), "%7C", "|");
  // "%25" has to go last: "%253D" stands for the text "%3D", and undoing "%25" earlier would turn
  // it into "=".
  return ReplaceAll(std::move(text), "%25", "%");
}

std::string GetParameter(std::string_view parameterString, std::string_view key) {
  size_t start = 0;
  // A start equal to the size is still allowed and reads the empty item after a trailing "|"; the
  // last item moves start past the size and ends the loop.
  while (start <= parameterString.size()) {
    size_t end = parameterString.find('|', start);
    if (end == std::string_view::npos) end = parameterString.size();
    const std::string_view item = parameterString.substr(start, end - start);
    const size_t equals = item.find('=');
    if (equals != std::string_view::npos && EqualsIgnoreCase(item.substr(0, equals), key)) {
      const std::string_view rest = item.substr(equals + 1);
      // With "w=1|url=a%3Db" and the key "URL", rest is "a%3Db" and the result "a=b".
      return UnescapeParameter(rest.substr(0, rest.find('=')));
    }
    start = end + 1;
  }
  return {};
}

StreamProperties ParseStreamText(std::string_view text) {
  const size_t first = text.find('x');
  // In "352x288x10XX" the separators are at 3 and 7; the search is case-sensitive, so the "X"
  // padding is never taken for one.
  const size_t second = first == std::string_view::npos ? first : text.find('x', first + 1);
  if (second == std::string_view::npos) RaiseError(err::kInvalidCall);
  const std::string_view rate = text.substr(second + 1);
  StreamProperties stream;
  stream.width = RoundTo16Bits(LeadingNumber(text.substr(0, first)));
  stream.height = RoundTo16Bits(LeadingNumber(text.substr(first + 1, second - first - 1)));
  stream.fps = RoundTo16Bits(LeadingNumber(rate.substr(0, rate.find('X'))));
  return stream;
}

std::string FormatStreamText(const StreamProperties& stream) {
  std::string text = std::to_string(stream.width) + "x" + std::to_string(stream.height) + "x" +
                     std::to_string(stream.fps);
  // "640x480x25" has 10 characters and gets "XX". The size test also keeps the unsigned
  // subtraction from wrapping for longer texts.
  if (text.size() < 12) text.append(12 - text.size(), 'X');
  return text;
}

}  // namespace vorlane
