#include "platform/data/propertyset.h"

#include <bit>
#include <cstring>
#include <set>

#include "platform/core/errors.h"
#include "platform/text/text_compare.h"

namespace vorlane {
namespace {

constexpr char kMagic[] = {'V', 'L', 'P', 'S'};
constexpr uint8_t kFormat = 1;
// The smallest entry: a name length and a tag.
constexpr size_t kMinEntrySize = 3;

class Writer {
 public:
  void Raw(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    out_.insert(out_.end(), p, p + n);
  }
  void U8(uint8_t v) { out_.push_back(v); }
  void U16(uint16_t v) { Le(v, 2); }
  void U32(uint32_t v) { Le(v, 4); }
  void U64(uint64_t v) { Le(v, 8); }
  Bytes Take() { return std::move(out_); }

 private:
  void Le(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  Bytes out_;
};

// Reads with every length checked against the bytes left; any shortfall raises 380.
class Reader {
 public:
  explicit Reader(const Bytes& bytes) : data_(bytes.data()), left_(bytes.size()) {}

  size_t Left() const { return left_; }
  const uint8_t* Take(size_t n) {
    if (n > left_) RaiseError(err::kInvalidProperty);
    const uint8_t* p = data_;
    data_ += n;
    left_ -= n;
    return p;
  }
  uint64_t Le(int n) {
    const uint8_t* p = Take(n);
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= uint64_t{p[i]} << (8 * i);
    return v;
  }
  uint8_t U8() { return static_cast<uint8_t>(Le(1)); }
  uint16_t U16() { return static_cast<uint16_t>(Le(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Le(4)); }
  uint64_t U64() { return Le(8); }

 private:
  const uint8_t* data_;
  size_t left_;
};

PropertyValue ReadValue(Reader& r, uint8_t tag) {
  switch (static_cast<PropertyType>(tag)) {
    case PropertyType::Empty:
      return {};
    case PropertyType::Boolean:
      return PropertyValue::Boolean(r.U16() != 0);
    case PropertyType::Integer:
      return PropertyValue::Integer(static_cast<int16_t>(r.U16()));
    case PropertyType::Long:
      return PropertyValue::Long(static_cast<int32_t>(r.U32()));
    case PropertyType::Single:
      return PropertyValue::Single(std::bit_cast<float>(r.U32()));
    case PropertyType::Double:
      return PropertyValue::Double(std::bit_cast<double>(r.U64()));
    case PropertyType::Date:
      return PropertyValue::Date(std::bit_cast<double>(r.U64()));
    case PropertyType::String: {
      const uint32_t n = r.U32();
      const auto* p = reinterpret_cast<const char*>(r.Take(n));
      return PropertyValue::String(std::string(p, n));
    }
    case PropertyType::Bytes: {
      const uint32_t n = r.U32();
      const uint8_t* p = r.Take(n);
      return PropertyValue::ByteArray(Bytes(p, p + n));
    }
  }
  RaiseError(err::kInvalidProperty);
}

void WriteValue(Writer& w, const PropertyValue& v) {
  w.U8(static_cast<uint8_t>(v.Type()));
  switch (v.Type()) {
    case PropertyType::Empty:
      break;
    case PropertyType::Boolean:
      w.U16(v.AsBoolean() ? 0xFFFF : 0);
      break;
    case PropertyType::Integer:
      w.U16(static_cast<uint16_t>(v.AsInteger()));
      break;
    case PropertyType::Long:
      w.U32(static_cast<uint32_t>(v.AsLong()));
      break;
    case PropertyType::Single:
      w.U32(std::bit_cast<uint32_t>(v.AsSingle()));
      break;
    case PropertyType::Double:
    case PropertyType::Date:
      w.U64(std::bit_cast<uint64_t>(v.AsDouble()));
      break;
    case PropertyType::String: {
      const std::string s = v.AsString();
      w.U32(static_cast<uint32_t>(s.size()));
      w.Raw(s.data(), s.size());
      break;
    }
    case PropertyType::Bytes: {
      const Bytes b = v.AsBytes();
      w.U32(static_cast<uint32_t>(b.size()));
      w.Raw(b.data(), b.size());
      break;
    }
  }
}

}  // namespace

const PropertySet::Entry* PropertySet::Find(std::string_view name) const {
  for (const auto& e : entries_)
    if (EqualsIgnoreCase(e.name, name)) return &e;
  return nullptr;
}

void PropertySet::WriteProperty(std::string_view name, const PropertyValue& value,
                                const std::optional<PropertyValue>& defaultValue) {
  if (name.size() > UINT16_MAX) RaiseError(err::kInvalidCall);
  if ((value.Type() == PropertyType::String && value.AsString().size() > UINT32_MAX) ||
      (value.Type() == PropertyType::Bytes && value.AsBytes().size() > UINT32_MAX))
    RaiseError(err::kInvalidCall);
  const bool atDefault = defaultValue && value == *defaultValue;
  auto it = entries_.begin();
  while (it != entries_.end() && !EqualsIgnoreCase(it->name, name)) ++it;
  if (it != entries_.end()) {
    if (atDefault)
      entries_.erase(it);
    else
      it->value = value;
  } else if (!atDefault) {
    entries_.push_back({std::string(name), value});
  }
}

PropertyValue PropertySet::ReadProperty(std::string_view name, const PropertyValue& defaultValue) const {
  const Entry* e = Find(name);
  return e ? e->value : defaultValue;
}

bool PropertySet::ReadBoolean(std::string_view name, bool defaultValue) const {
  const Entry* e = Find(name);
  return e ? e->value.AsBoolean() : defaultValue;
}

int16_t PropertySet::ReadInteger(std::string_view name, int16_t defaultValue) const {
  const Entry* e = Find(name);
  return e ? e->value.AsInteger() : defaultValue;
}

int32_t PropertySet::ReadLong(std::string_view name, int32_t defaultValue) const {
  const Entry* e = Find(name);
  return e ? e->value.AsLong() : defaultValue;
}

float PropertySet::ReadSingle(std::string_view name, float defaultValue) const {
  const Entry* e = Find(name);
  return e ? e->value.AsSingle() : defaultValue;
}

double PropertySet::ReadDouble(std::string_view name, double defaultValue) const {
  const Entry* e = Find(name);
  return e ? e->value.AsDouble() : defaultValue;
}

OleDate PropertySet::ReadDate(std::string_view name, OleDate defaultValue) const {
  const Entry* e = Find(name);
  return e ? e->value.AsDate() : defaultValue;
}

std::string PropertySet::ReadString(std::string_view name, std::string_view defaultValue) const {
  const Entry* e = Find(name);
  return e ? e->value.AsString() : std::string(defaultValue);
}

Bytes PropertySet::ReadBytes(std::string_view name, const Bytes& defaultValue) const {
  const Entry* e = Find(name);
  return e ? e->value.AsBytes() : defaultValue;
}

bool PropertySet::Contains(std::string_view name) const { return Find(name) != nullptr; }

Bytes PropertySet::Contents() const {
  Writer w;
  w.Raw(kMagic, sizeof kMagic);
  w.U8(kFormat);
  w.U32(static_cast<uint32_t>(entries_.size()));
  for (const auto& e : entries_) {
    w.U16(static_cast<uint16_t>(e.name.size()));
    w.Raw(e.name.data(), e.name.size());
    WriteValue(w, e.value);
  }
  return w.Take();
}

void PropertySet::SetContents(const Bytes& bytes) {
  if (bytes.empty()) {
    entries_.clear();
    return;
  }
  Reader r(bytes);
  if (std::memcmp(r.Take(sizeof kMagic), kMagic, sizeof kMagic) != 0) RaiseError(err::kInvalidProperty);
  if (r.U8() != kFormat) RaiseError(err::kInvalidProperty);
  const uint32_t count = r.U32();
  if (count > r.Left() / kMinEntrySize) RaiseError(err::kInvalidProperty);
  std::vector<Entry> entries;
  entries.reserve(count);
  std::set<std::string_view, IgnoreCaseLess> names;
  for (uint32_t i = 0; i < count; ++i) {
    const uint16_t nameLength = r.U16();
    const auto* name = reinterpret_cast<const char*>(r.Take(nameLength));
    Entry e{std::string(name, nameLength), {}};
    e.value = ReadValue(r, r.U8());
    // Names are unique ignoring case; a repeated name is damage, not a set we wrote.
    if (!names.insert(std::string_view(name, nameLength)).second) RaiseError(err::kInvalidProperty);
    entries.push_back(std::move(e));
  }
  if (r.Left() != 0) RaiseError(err::kInvalidProperty);
  entries_ = std::move(entries);
}

}  // namespace vorlane
