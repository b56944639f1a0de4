// The fields of a settings object as text, one "name = value" line each in declaration order,
// passwords masked.
#pragma once

#include <string>
#include <string_view>

#include "app/settings/settings.h"

namespace vorlane {

inline constexpr const char* kMaskedPassword = "****";

std::string DumpSettings(const Settings& settings);

// The text with the password of every "scheme://user:password@" shown as kMaskedPassword.
std::string MaskAddressPasswords(std::string_view text);
// The fields whose values are stored scrambled and never shown.
bool IsPasswordField(std::string_view name);

}  // namespace vorlane
