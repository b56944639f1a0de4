/*
 * Turns a settings object into readable text in one walk over the field table. DumpSettings takes
 * a pointer to each field and hands it to Value, which first decides by name whether the content
 * must be masked and then picks the text form by the field's type. The names to mask come from the
 * profile record table, so marking a record as Password there also hides the field here. The
 * masking functions work alone too and can be called without a dump.
 */
#include "app/settings/profile_dump.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <set>

#include "app/settings/field_table.h"
#include "app/settings/profile_records.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {

// With no format given, to_chars writes the shortest text that reads back as the same double,
// whatever the locale; 32 characters hold the longest one. It adds no terminator, so the end comes
// from result.ptr.
std::string Number(double value) {
  char text[32];
  const auto result = std::to_chars(std::begin(text), std::end(text), value);
  return std::string(text, result.ptr);
}

// A separate float overload keeps the text short: 0.1f gives "0.1", while widened to double it
// would give 0.10000000149011612.
std::string Number(float value) {
  char text[32];
  const auto result = std::to_chars(std::begin(text), std::end(text), value);
  return std::string(text, result.ptr);
}

std::string Bool(bool value) { return value ? "True" : "False"; }

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative
        // there, fall below 0x20 and be escaped instead of copied.
        if (static_cast<unsigned char>(ch) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(ch));
          out += escape;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

// "yyyy-mm-dd hh:mm:ss", or the time alone for a date of day 0.
std::string Date(OleDate date) {
  try {
    const DateFields f = OleToFields(date);
    char text[32];
    if (date >= 0 && date < 1) {
      std::snprintf(text, sizeof text, "%02d:%02d:%02d", f.hour, f.minute, f.second);
    } else {
      std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute,
                    f.second);
    }
    return text;
  } catch (const ComError&) {
    // A date that OleToFields refuses is shown as its plain number, so one bad value does not end
    // the dump.
    return Number(date);
  }
}

std::string Hex(const Bytes& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

// Built on the first call and then kept. The set holds views, not copies, so the names in the
// record table must outlive it.
const std::set<std::string_view>& PasswordFieldNames() {
  static const std::set<std::string_view> fields = [] {
    std::set<std::string_view> names;
    for (const ProfileRecord& record : ProfileRecords()) {
      if (record.Convert == Conversion::Password) names.insert(record.Field);
    }
    return names;
  }();
  return fields;
}

// The order of the tests matters. Passwords leave first, before any branch can print them, and
// dates are stored as double, so they must be caught before the visit below would print them as
// numbers.
std::string Value(const FieldInfo& field, FieldRef ref) {
  if (IsPasswordField(field.Name)) return kMaskedPassword;
  if (field.Name == "DriverParameters") return Quoted(MaskAddressPasswords(*std::get<std::string*>(ref)));
  if (field.Type == FieldType::Date) return Date(*std::get<double*>(ref));
  return std::visit(
      [](auto* value) -> std::string {
        using T = std::remove_pointer_t<decltype(value)>;
        if constexpr (std::is_same_v<T, bool>) {
          return Bool(*value);
        } else if constexpr (std::is_same_v<T, std::string>) {
          return Quoted(*value);
        } else if constexpr (std::is_same_v<T, std::optional<Bytes>>) {
          // A missing array and an empty one stay distinct: "Empty" against "0 bytes". Bytes 1 and
          // 2 give "2 bytes 0102".
          if (!*value) return "Empty";
          return std::to_string((*value)->size()) + " bytes" + ((*value)->empty() ? "" : " " + Hex(**value));
        } else if constexpr (std::is_same_v<T, PresetList>) {
          std::string text = "[";
          for (const PTZPreset& p : *value) {
            if (text.size() > 1) text += ", ";
            text += "{" + Quoted(p.Name) + ", " + Number(p.Pan) + ", " + Number(p.Tilt) + ", " +
                    Bool(p.RoamingEnabled) + ", " + std::to_string(p.RoamingDelay) + "}";
          }
          return text + "]";
        } else if constexpr (std::is_same_v<T, MaskValues>) {
          std::string text = "[";
          for (const StoredMask& m : value->Stored()) {
            if (text.size() > 1) text += ", ";
            text += "{" + Bool(m.Enabled) + ", " + Bool(m.Visible) + ", " + Number(m.Left) + ", " + Number(m.Top) +
                    ", " + Number(m.Width) + ", " + Number(m.Height) + ", " + Bool(m.Transparent) + ", " +
                    std::to_string(m.Colour) + "}";
          }
          return text + "]";
        } else if constexpr (std::is_floating_point_v<T>) {
          return Number(*value);
        } else {
          return std::to_string(*value);
        }
      },
      ref);
}

}  // namespace

bool IsPasswordField(std::string_view name) { return PasswordFieldNames().contains(name); }

std::string MaskAddressPasswords(std::string_view text) {
  std::string out;
  size_t at = 0;
  for (size_t scheme; (scheme = text.find("://", at)) != std::string_view::npos;) {
    const size_t start = scheme + 3;
    // The address runs to the end of its Parameters item; the user part ends at its last "@".
    const size_t end = std::min(text.find('|', start), text.size());
    const size_t sign = text.substr(start, end - start).rfind('@');
    const size_t colon = sign == std::string_view::npos ? sign : text.substr(start, sign).find(':');
    if (colon == std::string_view::npos) {
      out += text.substr(at, end - at);
    } else {
      out += text.substr(at, start + colon + 1 - at);
      out += kMaskedPassword;
      out += text.substr(start + sign, end - start - sign);
    }
    at = end;
  }
  out += text.substr(at);
  return out;
}

std::string DumpSettings(const Settings& settings) {
  // Ref gives out pointers that allow writing, so they are taken from a copy and the caller's
  // const object stays untouched.
  SettingsFields fields = settings;
  std::string text;
  for (const FieldInfo& field : SettingsFieldTable()) {
    text += std::string(field.Name) + " = " + Value(field, field.Ref(fields)) + "\n";
  }
  return text;
}

}  // namespace vorlane
