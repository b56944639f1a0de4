/*
 * Parses a number from the start of a text and rounds it to 32 bits. Reader hides the blanks, so
 * the parsing code sees one unbroken run of characters; "&H" and "&O" texts go to ReadRadix, and
 * decimal ones are rebuilt into a tidy string for std::from_chars. ToInt32HalfEven is a separate
 * step, so callers can compare the number read with the one kept.
 */
#include "app/ui/kit/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace vorlane {

namespace {

bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The characters of the text that are not skipped, from position `from` on, one at a time.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  // Moves past blanks first, so "1 234" reads as 1234. The end gives '\0', which fits no part of a
  // number and ends every loop; Next is called only after Peek has returned a character to
  // consume.
  char Peek() {
    while (at_ < text_.size() && IsSkipped(text_[at_])) ++at_;
    return at_ < text_.size() ? text_[at_] : '\0';
  }
  void Next() { ++at_; }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  // A digit too large for the base counts as no digit, so 8 ends an octal number.
  return value < base ? value : -1;
}

double ReadRadix(Reader& reader, int base) {
  uint64_t value = 0;
  for (int digit = DigitValue(reader.Peek(), base); digit >= 0; digit = DigitValue(reader.Peek(), base)) {
    // Tested before multiplying, as the 64-bit value would otherwise wrap round unnoticed.
    if (value > (std::numeric_limits<uint64_t>::max() - digit) / base) return HUGE_VAL;
    value = value * base + digit;
    reader.Next();
  }
  // Up to 32 bits the pattern is read as signed: &HFFFFFFFF gives -1, &HFFFF gives 65535, and
  // &H100000000 stays 4294967296.
  if (value <= 0xFFFFFFFFu) return static_cast<int32_t>(static_cast<uint32_t>(value));
  return static_cast<double>(value);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double ReadNumberPrefix(std::string_view text) {
  Reader reader(text);
  if (reader.Peek() == '&') {
    reader.Next();
    const char kind = reader.Peek();
    if (kind == 'H' || kind == 'h') {
      reader.Next();
      return ReadRadix(reader, 16);
    }
    if (kind == 'O' || kind == 'o') {
      reader.Next();
      return ReadRadix(reader, 8);
    }
    return 0;
  }
  std::string number;
  if (reader.Peek() == '-' || reader.Peek() == '+') {
    // A plus is dropped because from_chars does not accept one in front of the number.
    if (reader.Peek() == '-') number += '-';
    reader.Next();
  }
  bool digits = false;
  for (; IsDigit(reader.Peek()); reader.Next()) number += reader.Peek(), digits = true;
  if (reader.Peek() == '.') {
    number += '.';
    reader.Next();
    for (; IsDigit(reader.Peek()); reader.Next()) number += reader.Peek(), digits = true;
  }
  if (!digits) return 0;
  const char e = reader.Peek();
  if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
    reader.Next();
    // D is written as e, the only exponent letter from_chars knows: "3D2" gives 300.
    std::string exponent = "e";
    if (reader.Peek() == '-' || reader.Peek() == '+') {
      exponent += reader.Peek();
      reader.Next();
    }
    bool exponentDigits = false;
    for (; IsDigit(reader.Peek()); reader.Next()) exponent += reader.Peek(), exponentDigits = true;
    // An exponent without digits is left out, so "12e" still reads as 12.
    if (exponentDigits) number += exponent;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Too small a number reads as 0, too large as infinity.
    const bool negative = number[0] == '-';
    const size_t e_at = number.find('e');
    const bool tiny = e_at != std::string::npos && number[e_at + 1] == '-';
    if (tiny) return 0;
    return negative ? -HUGE_VAL : HUGE_VAL;
  }
  return value;
}

std::optional<int32_t> ToInt32HalfEven(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double whole = std::nearbyint(value);  // the default rounding mode: halves to even
  // Tested after rounding and before the cast: 2147483647.5 rounds up out of range, and casting
  // such a double would be undefined. In range, 2.5 gives 2 and 3.5 gives 4.
  if (whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(whole);
}

}  // namespace vorlane
