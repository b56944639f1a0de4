/*
 * Turns single values into the text of one key and back. On the way out a value gets its text
 * form, then IniWrite escapes it, quotes it if needed and sets it; on the way in ReadRemoteKey
 * fetches and unescapes it, and a parser turns it into an optional. Parsers report bad input by an
 * empty optional and an error text. The functions share no state.
 */
#include "app/settings/remote_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/settings/field_text.h"
#include "platform/core/errors.h"
#include "platform/text/text_compare.h"
#include "platform/text/text_escape.h"

namespace vorlane {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// True where a reader would strip something: outer blanks or a matching outer pair. 'a' in single
// quotes needs wrapping; a lone quote, or one at the front only, does not.
bool NeedsQuotes(std::string_view value) {
  if (value.empty()) return false;
  if (IsBlank(value.front()) || IsBlank(value.back())) return true;
  return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
}

// v with `digits` significant digits; exponent form below 1E-4 and from 10^digits on.
std::string SignificantText(double v, int digits) {
  // Negative zero also becomes "0". Infinity and NaN must leave here, as their printed form has no
  // exponent to split off below.
  if (v == 0 || !std::isfinite(v)) return v == 0 ? "0" : std::to_string(v);
  char buffer[64];
  // Rounding happens here, before the form is chosen, so the exponent already fits the rounded
  // digits: 9999999.6 at 7 digits prints as 1.000000e+07 and ends as "1E+07".
  std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, v);
  std::string_view text(buffer);
  const bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  const size_t e = text.find('e');
  const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  std::string mantissa;  // the significant digits without the point
  for (char c : text.substr(0, e)) {
    if (c != '.') mantissa += c;
  }
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

  std::string out = negative ? "-" : "";
  if (exponent < -4 || exponent >= digits) {
    out += mantissa.substr(0, 1);
    // A single digit gets no point: "1E-05", not "1.E-05".
    if (mantissa.size() > 1) out += "." + mantissa.substr(1);
    const int magnitude = std::abs(exponent);
    out += exponent < 0 ? "E-" : "E+";
    if (magnitude < 10) out += "0";
    out += std::to_string(magnitude);
  } else if (exponent < 0) {
    // 0.05 has mantissa "5" and exponent -2, so one zero goes between the point and the digit.
    out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
  } else {
    const size_t whole = static_cast<size_t>(exponent) + 1;
    // Puts back zeros dropped from the mantissa: 1200 has "12" and four whole digits, so two zeros
    // follow. 12.5 has "125" and two whole digits, and takes the other branch.
    if (mantissa.size() <= whole) {
      out += mantissa + std::string(whole - mantissa.size(), '0');
    } else {
      out += mantissa.substr(0, whole) + "." + mantissa.substr(whole);
    }
  }
  return out;
}

// A decimal number with "." or "," as its point.
std::string PointText(std::string_view text) {
  std::string out(text);
  // A comma counts as the point only if it is the sole one and there is no ".": "0,8" becomes
  // "0.8" and "1,234" becomes "1.234", while "1,234,567" goes to the parser unchanged.
  if (out.find('.') == std::string::npos) {
    const size_t comma = out.find(',');
    if (comma != std::string::npos && out.find(',', comma + 1) == std::string::npos) out[comma] = '.';
  }
  return out;
}

// The words are views into text, which must outlive them. Runs of blanks give no empty words.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// Up to `count` numbers of one to `width` digits separated by sep, filling parts; false otherwise.
bool SplitNumbers(std::string_view text, char sep, int count, int width, int* parts, int& found) {
  found = 0;
  size_t i = 0;
  while (true) {
    const size_t start = i;
    int value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i++] - '0');
    const size_t length = i - start;
    // The test on found comes before the store, so parts needs room for just count numbers. An
    // empty part, as in "1//2" or after a trailing separator, fails on its length.
    if (length == 0 || length > static_cast<size_t>(width) || found == count) return false;
    parts[found++] = value;
    // Fewer than count numbers also succeed; callers check found.
    if (i == text.size()) return true;
    if (text[i++] != sep) return false;
  }
}

}  // namespace

std::string EscapeRemoteText(std::string_view text) { return EscapeText(text, NulEscape::Escape); }

// Must name the same NUL mode as EscapeRemoteText, or values would not come back as written.
std::string UnescapeRemoteText(std::string_view text) { return UnescapeText(text, NulEscape::Escape); }

void IniWrite(IniText& ini, std::string_view key, std::string_view value) {
  std::string escaped = EscapeRemoteText(value);
  // Judged on the escaped text, since that is what the file holds.
  if (NeedsQuotes(escaped)) escaped = "\"" + escaped + "\"";
  ini.Set("", key, escaped);
}

std::optional<std::string> ReadRemoteKey(const IniText& ini, std::string_view key) {
  const std::optional<std::string> raw = ini.Get("", key);
  // Compared before unescaping and by exact case. A text field whose real value is this word
  // therefore reads as left alone.
  if (!raw || *raw == kRemoteDefaultValue) return std::nullopt;
  return UnescapeRemoteText(*raw);
}

// A caller that must tell a missing key from one equal to current needs ReadRemoteKey.
std::string IniRead(const IniText& ini, std::string_view key, std::string_view current) {
  return ReadRemoteKey(ini, key).value_or(std::string(current));
}

std::string RemoteBooleanText(bool value) { return value ? "True" : "False"; }

std::optional<bool> ParseRemoteBoolean(std::string_view text, std::string& error) {
  if (EqualsIgnoreCase(text, "True")) return true;
  if (EqualsIgnoreCase(text, "False")) return false;
  // The number parser's message is dropped so that the error speaks of all the accepted forms.
  std::string ignored;
  if (const std::optional<double> number = ParseRemoteDouble(text, ignored)) return *number != 0;
  error = "not True, False or a number";
  return std::nullopt;
}

std::optional<int16_t> ParseRemoteInteger(std::string_view text, std::string& error) {
  return ParseIntegerText(text, error);
}

std::optional<int32_t> ParseRemoteLong(std::string_view text, std::string& error) {
  return ParseLongText(text, error);
}

// Seven digits hide the binary tail of a float: 0.1f is written "0.1", not "0.1000000015". The
// price is that the last bits may not survive a round trip.
std::string RemoteSingleText(float value) { return SignificantText(value, 7); }
std::string RemoteDoubleText(double value) { return SignificantText(value, 15); }

std::optional<float> ParseRemoteSingle(std::string_view text, std::string& error) {
  return ParseSingleText(PointText(text), error);
}

std::optional<double> ParseRemoteDouble(std::string_view text, std::string& error) {
  return ParseDoubleText(PointText(text), error);
}

std::string RemoteDateText(OleDate value) {
  const DateFields f = OleToFields(value);
  // Day 0 is 30 December 1899, so a value from 0 to below 1 is a bare time. One just below 1 can
  // round up to the 31st, and is then written as that date.
  const bool noDay = value >= 0 && value < 1 && !(f.year == 1899 && f.month == 12 && f.day == 31);
  // The bare time is returned before this is looked at, so 0 gives "12:00:00 AM" and not a date.
  const bool midnight = f.hour == 0 && f.minute == 0 && f.second == 0;
  std::string date = std::to_string(f.month) + "/" + std::to_string(f.day) + "/" + std::to_string(f.year);
  const int hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
  char time[32];
  std::snprintf(time, sizeof time, "%d:%02d:%02d %s", hour12, f.minute, f.second, f.hour < 12 ? "AM" : "PM");
  if (noDay) return time;
  if (midnight) return date;
  return date + " " + time;
}

std::optional<OleDate> ParseRemoteDate(std::string_view text, std::string& error) {
  // Set up front for all the failing returns. It stays set on success, so callers must go by the
  // optional.
  error = "not a date \"M/d/yyyy h:mm:ss AM/PM\" or a time";
  const std::vector<std::string_view> words = Words(text);
  if (words.empty() || words.size() > 3) return std::nullopt;
  DateFields fields;  // 30 December 1899: a time alone
  size_t next = 0;
  bool hasDate = false;
  // The slash decides: without one, the first word has to be the time.
  if (words[0].find('/') != std::string_view::npos) {
    int parts[3] = {};
    int found = 0;
    if (!SplitNumbers(words[0], '/', 3, 4, parts, found) || found != 3) return std::nullopt;
    fields.month = parts[0];
    fields.day = parts[1];
    fields.year = parts[2];
    // A coarse check; the day is held to its month further down. A year below 100 is refused, so
    // "1/2/24" is not given a century.
    if (fields.month < 1 || fields.month > 12 || fields.day < 1 || fields.day > 31 || fields.year < 100)
      return std::nullopt;
    hasDate = true;
    next = 1;
  }
  if (next < words.size()) {
    int parts[3] = {};
    int found = 0;
    if (!SplitNumbers(words[next], ':', 3, 2, parts, found) || found < 2) return std::nullopt;
    int hour = parts[0];
    fields.minute = parts[1];
    fields.second = found == 3 ? parts[2] : 0;
    if (next + 1 < words.size()) {
      const std::string_view half = words[next + 1];
      const bool am = EqualsIgnoreCase(half, "AM");
      // With AM or PM the hour must be 1 to 12 and no word may follow, so "13:00 PM" fails.
      if ((!am && !EqualsIgnoreCase(half, "PM")) || hour < 1 || hour > 12 || next + 2 != words.size())
        return std::nullopt;
      // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
      hour = hour % 12 + (am ? 0 : 12);
    }
    fields.hour = hour;
    if (fields.hour > 23 || fields.minute > 59 || fields.second > 59) return std::nullopt;
  } else if (!hasDate) {
    return std::nullopt;
  }
  try {
    const OleDate date = FieldsToOle(fields);
    // A day the month does not have (4/31) would roll over.
    const DateFields back = OleToFields(date);
    // Only the day is compared, as the clock parts passed their range check above.
    if (back.year != fields.year || back.month != fields.month || back.day != fields.day) return std::nullopt;
    return date;
  } catch (const ComError&) {
    // An empty optional lets the import refuse the key by name.
    return std::nullopt;
  }
}

}  // namespace vorlane
