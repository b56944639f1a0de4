// The settings fields as data: name, type and a reference, in declaration order, and the defaults.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "app/settings/settings.h"

namespace vorlane {

using FieldRef = std::variant<bool*, int16_t*, int32_t*, float*, double*, std::string*, std::optional<Bytes>*,
                              PresetList*, MaskValues*>;

struct FieldInfo {
  std::string_view Name;
  FieldType Type;
  FieldRef (*Ref)(SettingsFields&);
};

inline constexpr size_t kSettingsFieldCount = 208;

// Every field in declaration order.
std::span<const FieldInfo> SettingsFieldTable();
// nullptr for an unknown name (exact case).
const FieldInfo* FindField(std::string_view name);

// The defaults that depend on the running program.
struct ComputedDefaults {
  int32_t MainWindowHeight = 0;  // twips
  std::string NewGUID;
  OleDate Now = 0;
  std::string ProgramFolder;  // ends in "/"
};

// Gives every field but CurrentProfile its default.
void ApplyDefaults(SettingsFields& fields, const ComputedDefaults& c);

}  // namespace vorlane
