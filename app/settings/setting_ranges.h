// The ranges of the number fields that reach a library, an encoder or a listener: one table for
// every writer of settings from outside (the remote-settings import, the settings pages).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings/settings.h"

namespace vorlane {

struct SettingRange {
  std::string_view Field;  // a Long or Integer field
  int32_t Min;
  int32_t Max;
};

std::span<const SettingRange> SettingRanges();

// Brings every field of the table into its range, and DetectionBlockSize to at most
// DetectionStepSize. One text a clamp ("DetectionBlockSize 8 clamped to 4"), in table order.
std::vector<std::string> ClampSettingRanges(SettingsFields& fields);

}  // namespace vorlane
