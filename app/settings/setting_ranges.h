// The ranges of the number fields as the settings window holds them: one table for every writer of
// settings from outside (the remote-settings import, vorlane-profile set) and for the settings
// pages' boxes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/settings/settings.h"

namespace vorlane {

struct SettingRange {
  std::string_view Field;  // a Long or Integer field
  int32_t Min;
  int32_t Max;
};

std::span<const SettingRange> SettingRanges();

struct RangeProblem {
  std::string Field;
  std::string Text;  // "MainDetectDelay -5 is outside 0 to 60000"
};

// The first of the named fields (every field of the table when none are named) whose value lies
// outside its range, or DetectionBlockSize above DetectionStepSize when either is named.
std::optional<RangeProblem> FindOutOfRange(const SettingsFields& fields, std::span<const std::string> named = {});

}  // namespace vorlane
