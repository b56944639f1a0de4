// Property set: named values serialized to one byte array and read back by name with a default.
// It carries still metadata, stream-reader and PTZ option bytes and a viewer's stream parameters.
//
// Byte layout (little-endian):
//   "VLPS"            4 bytes magic
//   format            u8, 1
//   count             u32, number of entries
//   per entry:
//     name length     u16, then the UTF-8 name
//     tag             u8, one of PropertyType
//     value           Empty: nothing; Boolean: i16 (-1 true, 0 false); Integer: i16; Long: i32;
//                     Single: f32; Double and Date: f64;
//                     String and Bytes: u32 length, then the data
// Zero bytes stand for the empty set. Names ignore case; entries keep their first-write order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/data/bytes.h"
#include "platform/time/oledate.h"

namespace vorlane {

enum class PropertyType : uint8_t {
  Empty = 0,
  Boolean = 1,
  Integer = 2,
  Long = 3,
  Single = 4,
  Double = 5,
  Date = 6,
  String = 7,
  Bytes = 8,
};

// One value with its type, as a Variant holds it.
class PropertyValue {
 public:
  PropertyValue() = default;  // Empty
  static PropertyValue Boolean(bool v);
  static PropertyValue Integer(int16_t v);
  static PropertyValue Long(int32_t v);
  static PropertyValue Single(float v);
  static PropertyValue Double(double v);
  static PropertyValue Date(OleDate v);
  static PropertyValue String(std::string v);
  static PropertyValue ByteArray(Bytes v);

  PropertyType Type() const { return type_; }
  bool IsEmpty() const { return type_ == PropertyType::Empty; }

  // Conversions as Variants do them: numbers between types round halves to even and raise 6 on
  // overflow; a text that reads as a number converts, else 13; a number converts to text; Booleans
  // are -1/0 ("True"/"False" as text, and those texts read back). Dates read as text
  // "yyyy-mm-dd hh:nn:ss" (the date or the time alone when the other part is zero). Empty reads
  // as 0, "" and no bytes. Bytes convert only to Bytes (and a String to its UTF-8 bytes); anything
  // else raises 13.
  bool AsBoolean() const;
  int16_t AsInteger() const;
  int32_t AsLong() const;
  float AsSingle() const;
  double AsDouble() const;
  OleDate AsDate() const;
  std::string AsString() const;
  Bytes AsBytes() const;

  // As a Variant comparison: numbers (Empty as 0) by value, texts (Empty as "") by their bytes,
  // byte arrays by contents; a number never equals a text.
  friend bool operator==(const PropertyValue& a, const PropertyValue& b);

 private:
  PropertyValue(PropertyType type, double number) : type_(type), number_(number) {}

  PropertyType type_ = PropertyType::Empty;
  double number_ = 0;  // Boolean, Integer, Long, Single, Double, Date
  std::string text_;   // String
  Bytes bytes_;        // Bytes
};

class PropertySet {
 public:
  // Stores the value; nothing is stored for a value equal to its default, and a rewrite of a
  // name replaces its entry in place, or drops it when the new value is the default.
  // A name longer than 65535 bytes, or data longer than 2^32-1 bytes, raises 5.
  void WriteProperty(std::string_view name, const PropertyValue& value,
                     const std::optional<PropertyValue>& defaultValue = std::nullopt);

  // The stored value, or the default when the name is absent.
  PropertyValue ReadProperty(std::string_view name, const PropertyValue& defaultValue = {}) const;

  // Typed readers: the stored value converted (see PropertyValue), or the default.
  bool ReadBoolean(std::string_view name, bool defaultValue = false) const;
  int16_t ReadInteger(std::string_view name, int16_t defaultValue = 0) const;
  int32_t ReadLong(std::string_view name, int32_t defaultValue = 0) const;
  float ReadSingle(std::string_view name, float defaultValue = 0) const;
  double ReadDouble(std::string_view name, double defaultValue = 0) const;
  OleDate ReadDate(std::string_view name, OleDate defaultValue = 0) const;
  std::string ReadString(std::string_view name, std::string_view defaultValue = {}) const;
  Bytes ReadBytes(std::string_view name, const Bytes& defaultValue = {}) const;

  bool Contains(std::string_view name) const;
  size_t Count() const { return entries_.size(); }
  void Clear() { entries_.clear(); }

  Bytes Contents() const;
  // Replaces the set from bytes. Bad magic or format, an unknown tag, a length or count beyond the
  // bytes left, a name repeated (ignoring case) or trailing bytes raise 380 and leave the set
  // unchanged. Zero bytes give an empty set.
  void SetContents(const Bytes& bytes);

 private:
  struct Entry {
    std::string name;
    PropertyValue value;
  };
  const Entry* Find(std::string_view name) const;
  std::vector<Entry> entries_;
};

}  // namespace vorlane
