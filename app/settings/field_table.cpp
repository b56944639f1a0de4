/*
 * Expands the field list macro twice: into a constant table for lookup by name, and into one
 * default assignment per field. Both follow the list, so a new field reaches both.
 */
#include "app/settings/field_table.h"

#include <array>

namespace vorlane {
namespace {

// A default of this type leaves the field untouched: the second SetDefault overload is the more
// specialised and wins.
struct Keep {};

template <class T, class V>
void SetDefault(T& field, V&& value) {
  field = std::forward<V>(value);
}
template <class T>
void SetDefault(T&, Keep) {}

// The lambda captures nothing, so it converts to the plain function pointer in FieldInfo.
#define VORLANE_FIELD_ROW(kind, name, value) \
  FieldInfo{#name, FieldType::kind, [](SettingsFields& s) -> FieldRef { return &s.name; }},

constexpr std::array kFields{VORLANE_SETTINGS_FIELDS(VORLANE_FIELD_ROW)};
#undef VORLANE_FIELD_ROW

// Adding or removing a field fails to compile until the count in the header is changed too.
static_assert(kFields.size() == kSettingsFieldCount);

}  // namespace

std::span<const FieldInfo> SettingsFieldTable() { return kFields; }

const FieldInfo* FindField(std::string_view name) {
  for (const FieldInfo& field : kFields) {
    if (field.Name == name) return &field;
  }
  return nullptr;
}

void ApplyDefaults(SettingsFields& s, const ComputedDefaults& c) {
#define VORLANE_FIELD_DEFAULT(kind, name, value) SetDefault(s.name, value);
  VORLANE_SETTINGS_FIELDS(VORLANE_FIELD_DEFAULT)
#undef VORLANE_FIELD_DEFAULT
}

}  // namespace vorlane
