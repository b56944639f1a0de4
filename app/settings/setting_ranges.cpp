#include "app/settings/setting_ranges.h"

#include <algorithm>
#include <array>
#include <variant>

#include "app/settings/field_table.h"

namespace vorlane {
namespace {

constexpr int32_t kMax = INT32_MAX;

constexpr std::array kRanges{
    SettingRange{"MainSaveQuality", 1, 100},
    SettingRange{"DetectionMode", 0, 2},
    SettingRange{"DetectionStepSize", 1, kMax},
    SettingRange{"DetectionBlockSize", 1, kMax},
    SettingRange{"DetectionLogicLevel", 0, 255},
    SettingRange{"DetectionLogicLevelMax", 0, 255},
    SettingRange{"DetectionLogicLevelMin", 0, 255},
    SettingRange{"TimespanSaveAs", 0, 1},
    SettingRange{"TimespanTriggerEvents", 1, 1000},
    SettingRange{"ConnectDialUpTriggerEvents", 1, 1000},
    SettingRange{"ConnectConsoleTriggerEvents", 1, 1000},
    SettingRange{"EmailTriggerEvents", 1, 1000},
    SettingRange{"FTPTriggerEvents", 1, 1000},
    SettingRange{"ExecuteTriggerEvents", 1, 1000},
    SettingRange{"FTPProxyPort", 1, 65535},
    SettingRange{"ServerHTTPPort", 1, 65535},
};

std::string ClampText(std::string_view field, int64_t from, int64_t to) {
  return std::string(field) + " " + std::to_string(from) + " clamped to " + std::to_string(to);
}

// Clamps the whole-number field in place; the clamp's text, or "" when it was in range.
std::string Clamp(SettingsFields& fields, std::string_view name, int32_t min, int32_t max) {
  const FieldRef ref = FindField(name)->Ref(fields);
  if (int32_t* const* value = std::get_if<int32_t*>(&ref)) {
    const int32_t clamped = std::clamp(**value, min, max);
    if (clamped == **value) return "";
    std::string text = ClampText(name, **value, clamped);
    **value = clamped;
    return text;
  }
  int16_t* value = std::get<int16_t*>(ref);
  const auto clamped = static_cast<int16_t>(std::clamp<int32_t>(*value, min, max));
  if (clamped == *value) return "";
  std::string text = ClampText(name, *value, clamped);
  *value = clamped;
  return text;
}

}  // namespace

std::span<const SettingRange> SettingRanges() { return kRanges; }

std::vector<std::string> ClampSettingRanges(SettingsFields& fields) {
  std::vector<std::string> clamps;
  for (const SettingRange& range : kRanges) {
    const int32_t max = range.Field == "DetectionBlockSize" ? fields.DetectionStepSize : range.Max;
    if (std::string text = Clamp(fields, range.Field, range.Min, max); !text.empty()) clamps.push_back(text);
  }
  return clamps;
}

}  // namespace vorlane
