/*
 * Converts setting texts to typed values, strictly: the whole text must match, with no blanks
 * around it. Each parser returns the value, or nullopt with a reason in error; on success error is
 * left as it was. The integer and real parsers share one template each, and dates are checked by
 * converting them to an OleDate and back.
 */
#include "app/settings/field_text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "app/settings/text_encoding.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {

bool EqualsWord(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    // The cast matters: tolower is undefined for negative values, which bytes above 0x7F would be
    // where char is signed.
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(word[i])))
      return false;
  }
  return true;
}

template <class T>
std::optional<T> ParseWhole(std::string_view text, std::string& error) {
  // Parsing in 64 bits lets a number too big for T be told from text that is no number: "40000" as
  // int16_t gives "out of range -32768 to 32767".
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, code] = std::from_chars(text.data(), end, value);
  // Leftover characters fail here, so "12a" and "1.5" are not whole numbers. A leading "+" fails
  // as well, since from_chars does not take one.
  if (text.empty() || code == std::errc::invalid_argument || stop != end) {
    error = "not a whole number";
    return std::nullopt;
  }
  // A run of digits too long even for 64 bits also lands here, because from_chars still reads to
  // its end.
  if (code == std::errc::result_out_of_range || value < std::numeric_limits<T>::min() ||
      value > std::numeric_limits<T>::max()) {
    error = "out of range " + std::to_string(std::numeric_limits<T>::min()) + " to " +
            std::to_string(std::numeric_limits<T>::max());
    return std::nullopt;
  }
  return static_cast<T>(value);
}

template <class T>
std::optional<T> ParseReal(std::string_view text, std::string& error) {
  T value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, code] = std::from_chars(text.data(), end, value, std::chars_format::general);
  if (text.empty() || code == std::errc::invalid_argument || stop != end) {
    error = "not a number";
    return std::nullopt;
  }
  // from_chars accepts "inf" and "nan" as valid text, so finiteness needs its own test.
  if (code == std::errc::result_out_of_range || !std::isfinite(value)) {
    error = "not a finite number in range";
    return std::nullopt;
  }
  return value;
}

// Exactly `digits` decimal digits at text[at...]; -1 otherwise.
int Digits(std::string_view text, size_t at, size_t digits) {
  // Checked first so that the loop never reads past the end of the text.
  if (at + digits > text.size()) return -1;
  int value = 0;
  for (size_t i = at; i < at + digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// "hh:mm:ss" at text[at...], to the end of the text.
std::optional<DateFields> ParseTime(std::string_view text, size_t at, DateFields fields) {
  // The length is tested before the colons, which keeps both index accesses inside the text.
  if (text.size() != at + 8 || text[at + 2] != ':' || text[at + 5] != ':') return std::nullopt;
  fields.hour = Digits(text, at, 2);
  fields.minute = Digits(text, at + 3, 2);
  fields.second = Digits(text, at + 6, 2);
  // A field that was not two digits is -1 by now and fails the lower bounds.
  if (fields.hour < 0 || fields.hour > 23 || fields.minute < 0 || fields.minute > 59 || fields.second < 0 ||
      fields.second > 59)
    return std::nullopt;
  return fields;
}

}  // namespace

std::optional<bool> ParseBooleanText(std::string_view text, std::string& error) {
  if (EqualsWord(text, "True") || text == "-1") return true;
  if (EqualsWord(text, "False") || text == "0") return false;
  error = "not True, False, -1 or 0";
  return std::nullopt;
}

std::optional<int16_t> ParseIntegerText(std::string_view text, std::string& error) {
  return ParseWhole<int16_t>(text, error);
}

std::optional<int32_t> ParseLongText(std::string_view text, std::string& error) {
  return ParseWhole<int32_t>(text, error);
}

std::optional<float> ParseSingleText(std::string_view text, std::string& error) { return ParseReal<float>(text, error); }

std::optional<double> ParseDoubleText(std::string_view text, std::string& error) {
  return ParseReal<double>(text, error);
}

std::optional<OleDate> ParseDateText(std::string_view text, std::string& error) {
  std::optional<DateFields> fields;
  // The length picks the form: 8 characters for a time, 19 for a date with a time. Other lengths
  // leave fields empty and end at the error.
  if (text.size() == 8) {
    fields = ParseTime(text, 0, DateFields{});
  } else if (text.size() == 19 && text[4] == '-' && text[7] == '-' && text[10] == ' ') {
    DateFields day{Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2), 0, 0, 0};
    // Non-digits give -1 and fail these bounds. The year must be at least 100, where the OLE date
    // range begins.
    if (day.year >= 100 && day.month >= 1 && day.month <= 12 && day.day >= 1 && day.day <= 31)
      fields = ParseTime(text, 11, day);
  }
  if (fields) {
    // A ComError from the conversion is swallowed, so a date it refuses gets the same message as
    // malformed text.
    try {
      const OleDate date = FieldsToOle(*fields);
      // A day the month does not have (31 April) would roll over.
      const DateFields back = OleToFields(date);
      if (back.year == fields->year && back.month == fields->month && back.day == fields->day) return date;
    } catch (const ComError&) {
    }
  }
  error = "not a date \"yyyy-mm-dd hh:mm:ss\" or a time \"hh:mm:ss\"";
  return std::nullopt;
}

std::optional<std::string> ParseStringText(std::string_view text, std::string& error) {
  if (!IsValidUtf8(text)) {
    error = "not valid UTF-8";
    return std::nullopt;
  }
  return std::string(text);
}

}  // namespace vorlane
