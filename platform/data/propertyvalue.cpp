/*
 * Holds one tagged value and converts it between numbers, dates, text and bytes, raising a
 * numbered error where a conversion does not apply. Boolean, whole, floating and date values share
 * one double, so the numeric conversions start from AsDouble and then narrow or check its result.
 * Text enters that path through ParseNumber and leaves through FormatNumber or FormatDate.
 * Equality compares the stored fields and converts nothing.
 */
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/core/errors.h"
#include "platform/data/propertyset.h"
#include "platform/text/text_compare.h"

namespace vorlane {
namespace {

// Empty is in the list, so AsDouble returns number_ for it instead of raising a type mismatch.
bool IsNumeric(PropertyType t) {
  switch (t) {
    case PropertyType::Empty:
    case PropertyType::Boolean:
    case PropertyType::Integer:
    case PropertyType::Long:
    case PropertyType::Single:
    case PropertyType::Double:
    case PropertyType::Date:
      return true;
    default:
      return false;
  }
}

double RoundHalfEven(double x) {
  const double r = std::round(x);
  // std::round sends halves away from zero, so exact halves are redone at half scale: 2.5 gives
  // 1.25, then 1, then 2, while 3.5 gives 1.75, then 2, then 4.
  if (std::fabs(x - std::trunc(x)) == 0.5) return 2.0 * std::round(x / 2.0);
  return r;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A decimal number text ("12", " -3.5 ", "1E+20", ".5"); anything else raises 13.
double ParseNumber(std::string_view text) {
  std::string_view s = Trim(text);
  bool negative = false;
  // from_chars accepts no leading "+", so the sign is taken off here. Only one is removed: "+-5"
  // still starts with a sign afterwards and is a type mismatch.
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // from_chars also reads "inf", "nan" and hex floats: only digits or a point may start a number.
  if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == '.'))
    RaiseError(err::kTypeMismatch);
  double value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) RaiseError(err::kOverflow);
  // A partial parse is refused too: "12abc" stops after "12", short of the end of the text.
  if (ec != std::errc{} || end != s.data() + s.size()) RaiseError(err::kTypeMismatch);
  return negative ? -value : value;
}

std::string FormatNumber(double x, int significantDigits) {
  // Negative zero also equals 0, so it prints as "0" and not "-0".
  if (x == 0) return "0";
  char buffer[40];
  // %G drops trailing zeros and turns to an exponent when the digits run out: with 7 digits,
  // 1234567 stays whole but 12345678 becomes 1.234568E+07.
  std::snprintf(buffer, sizeof buffer, "%.*G", significantDigits, x);
  return buffer;
}

std::string FormatDate(OleDate date) {
  const DateFields f = OleToFields(date);
  char buffer[40];
  const bool hasTime = f.hour != 0 || f.minute != 0 || f.second != 0;
  // 1899-12-30 is day zero of an OLE date, so a value on that day prints as a time alone. Day zero
  // at midnight has neither part and falls to the last branch, which prints the date.
  const bool hasDay = !(f.year == 1899 && f.month == 12 && f.day == 30);
  if (hasDay && hasTime)
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour,
                  f.minute, f.second);
  else if (hasTime)
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", f.hour, f.minute, f.second);
  else
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", f.year, f.month, f.day);
  return buffer;
}

// Rounded to a whole number within [lo, hi], else 6.
double WholeInRange(double x, double lo, double hi) {
  const double r = RoundHalfEven(x);
  // The negated test also catches NaN, for which both comparisons are false. Rounding comes first,
  // so for a 16-bit range 32767.4 passes as 32767 while 32767.5 becomes 32768 and raises.
  if (!(r >= lo && r <= hi)) RaiseError(err::kOverflow);
  return r;
}

}  // namespace

// True is stored as -1, so it converts to the number -1 and equals Integer -1, not Integer 1.
PropertyValue PropertyValue::Boolean(bool v) { return {PropertyType::Boolean, static_cast<double>(v ? -1 : 0)}; }
PropertyValue PropertyValue::Integer(int16_t v) { return {PropertyType::Integer, static_cast<double>(v)}; }
PropertyValue PropertyValue::Long(int32_t v) { return {PropertyType::Long, static_cast<double>(v)}; }
PropertyValue PropertyValue::Single(float v) { return {PropertyType::Single, static_cast<double>(v)}; }
PropertyValue PropertyValue::Double(double v) { return {PropertyType::Double, v}; }
PropertyValue PropertyValue::Date(OleDate v) { return {PropertyType::Date, v}; }

PropertyValue PropertyValue::String(std::string v) {
  PropertyValue p;
  p.type_ = PropertyType::String;
  p.text_ = std::move(v);
  return p;
}

PropertyValue PropertyValue::ByteArray(Bytes v) {
  PropertyValue p;
  p.type_ = PropertyType::Bytes;
  p.bytes_ = std::move(v);
  return p;
}

double PropertyValue::AsDouble() const {
  if (IsNumeric(type_)) return number_;
  if (type_ == PropertyType::String) return ParseNumber(text_);
  RaiseError(err::kTypeMismatch);
}

bool PropertyValue::AsBoolean() const {
  if (type_ == PropertyType::String) {
    const std::string_view s = Trim(text_);
    // The words are tried before the number, because ParseNumber would raise on them. Other text
    // must be numeric: "0" is false, "-1" is true, and blank text raises a type mismatch.
    if (EqualsIgnoreCase(s, "True")) return true;
    if (EqualsIgnoreCase(s, "False")) return false;
  }
  return AsDouble() != 0;
}

int16_t PropertyValue::AsInteger() const {
  return static_cast<int16_t>(WholeInRange(AsDouble(), INT16_MIN, INT16_MAX));
}

int32_t PropertyValue::AsLong() const {
  return static_cast<int32_t>(WholeInRange(AsDouble(), INT32_MIN, INT32_MAX));
}

float PropertyValue::AsSingle() const {
  const double x = AsDouble();
  // Only finite values can overflow here; infinities and NaN pass through to the float. Without
  // the test, the cast of a too large finite value would be undefined.
  if (std::isfinite(x) && std::fabs(x) > FLT_MAX) RaiseError(err::kOverflow);
  return static_cast<float>(x);
}

OleDate PropertyValue::AsDate() const {
  const double x = AsDouble();
  OleToFields(x);  // raises 6 outside the range of dates
  return x;
}

std::string PropertyValue::AsString() const {
  switch (type_) {
    case PropertyType::Empty:
      return {};
    case PropertyType::Boolean:
      return number_ != 0 ? "True" : "False";
    case PropertyType::Integer:
    case PropertyType::Long:
      return std::to_string(static_cast<int32_t>(number_));
    case PropertyType::Single:
      return FormatNumber(number_, 7);
    case PropertyType::Double:
      // Fifteen digits hide the noise of binary fractions: the sum of 0.1 and 0.2 prints as 0.3.
      return FormatNumber(number_, 15);
    case PropertyType::Date:
      return FormatDate(number_);
    case PropertyType::String:
      return text_;
    case PropertyType::Bytes:
      break;
  }
  RaiseError(err::kTypeMismatch);
}

Bytes PropertyValue::AsBytes() const {
  switch (type_) {
    case PropertyType::Empty:
      return {};
    case PropertyType::String:
      return ToBytes(text_);
    case PropertyType::Bytes:
      return bytes_;
    default:
      RaiseError(err::kTypeMismatch);
  }
}

bool operator==(const PropertyValue& a, const PropertyValue& b) {
  using T = PropertyType;
  // Numeric kinds compare by value whatever their tags, so a Date can equal a Double. Empty
  // against a number is settled here as well, before the text rule is looked at.
  if (IsNumeric(a.type_) && IsNumeric(b.type_)) return a.number_ == b.number_;
  // Empty compares as "" with a text; a number never equals a text.
  if ((a.type_ == T::String || a.type_ == T::Empty) && (b.type_ == T::String || b.type_ == T::Empty))
    return a.text_ == b.text_;
  if (a.type_ == T::Bytes && b.type_ == T::Bytes) return a.bytes_ == b.bytes_;
  return false;
}

}  // namespace vorlane
