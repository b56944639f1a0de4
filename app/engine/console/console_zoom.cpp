/*
 * Turns the text of a zoom command into four numbers, or into nothing. One pass cuts the text at
 * commas and line ends and trims the pieces, then exactly four must convert in full.
 */
#include "app/engine/console/console_zoom.h"

#include <charconv>
#include <limits>
#include <vector>

namespace vorlane {
namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

template <class T>
std::optional<T> Whole(std::string_view text) {
  // Read as 64 bits so that a value too large for T is refused rather than wrapped: 40000 is no
  // int16_t.
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, code] = std::from_chars(text.data(), end, value);
  if (text.empty() || code != std::errc() || stop != end || value < std::numeric_limits<T>::min() ||
      value > std::numeric_limits<T>::max())
    return std::nullopt;
  return static_cast<T>(value);
}

}  // namespace

std::optional<ConsoleZoom> ParseConsoleZoom(std::string_view text) {
  // Values are separated by a comma or a line end; a line end closing the last value is no value.
  std::vector<std::string_view> values;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    // The end of the text acts as a line end, so the last value needs no closing one.
    const bool end = i == text.size();
    const char c = end ? '\n' : text[i];
    if (c != ',' && c != '\r' && c != '\n') continue;
    const std::string_view value = Trimmed(text.substr(start, i - start));
    const bool lineEnd = c != ',';
    // In "0,2,10,20\r\n" the empty piece between the two line-end characters is dropped. In
    // "0,2,,20" the empty piece is kept, and Whole refuses it.
    if (!(lineEnd && value.empty() && (start == 0 || text[start - 1] != ','))) values.push_back(value);
    if (values.size() > 4) return std::nullopt;
    start = i + 1;
  }
  if (values.size() != 4) return std::nullopt;
  const auto relative = Whole<int16_t>(values[0]);
  const auto zoom = Whole<int16_t>(values[1]);
  const auto x = Whole<int32_t>(values[2]);
  const auto y = Whole<int32_t>(values[3]);
  if (!relative || !zoom || !x || !y) return std::nullopt;
  return ConsoleZoom{*relative, *zoom, *x, *y};
}

}  // namespace vorlane
