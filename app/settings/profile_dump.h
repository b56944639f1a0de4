// The fields of a settings object as text, one "name = value" line each in declaration order,
// passwords masked.
#pragma once

#include <string>

#include "app/settings/settings.h"

namespace vorlane {

inline constexpr const char* kMaskedPassword = "****";

std::string DumpSettings(const Settings& settings);

}  // namespace vorlane
