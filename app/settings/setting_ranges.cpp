/*
 * Checks whole-number settings against one constant table of inclusive limits and describes the
 * first value that breaks them. The search follows the table's order, reads each wanted field by
 * its name through the field table, and stops at the first failure. When no row fails, a last step
 * compares two detection sizes with each other. The fields are read and never changed, so a caller
 * can check a copy before accepting it.
 */
#include "app/settings/setting_ranges.h"

#include <algorithm>
#include <array>
#include <variant>

#include "app/settings/field_table.h"

namespace vorlane {
namespace {

// As a Max this sets no real upper limit, because no int32_t can exceed it; such a row can fail at
// its Min alone.
constexpr int32_t kMax = INT32_MAX;

// Every Field here must name an int32_t or int16_t entry of the field table, because WholeValue
// uses the lookup result without testing it. Row order decides which problem is reported when
// several values are bad.
constexpr std::array kRanges{
    SettingRange{"MainSaveQuality", 1, 100},
    SettingRange{"MainDetectDelay", 0, 60000},
    SettingRange{"DetectionMode", 0, 2},
    SettingRange{"DetectionTimelapseInterval", 0, kMax},
    SettingRange{"DetectionZoomOutDelay", 0, 60000},
    SettingRange{"DetectionDelayedDelay", 0, kMax},
    SettingRange{"DetectionStepSize", 1, kMax},
    SettingRange{"DetectionBlockSize", 1, kMax},
    SettingRange{"DetectionLogicLevel", 0, 255},
    SettingRange{"DetectionLogicLevelMax", 0, 255},
    SettingRange{"DetectionLogicLevelMin", 0, 255},
    SettingRange{"TimespanSaveAs", 0, 1},
    SettingRange{"TimespanTriggerEvents", 1, 1000},
    SettingRange{"TimespanTriggerDelay", 1, kMax},
    SettingRange{"TimespanPeriod", 0, kMax},
    SettingRange{"PreRecordPeriod", 0, kMax},
    SettingRange{"PTZSettleDelay", 0, 1000},
    SettingRange{"ConnectDialUpTriggerEvents", 1, 1000},
    SettingRange{"ConnectConsoleTriggerEvents", 1, 1000},
    SettingRange{"ConnectConsoleTriggerDelay", 1, kMax},
    SettingRange{"EmailAttachImagesAmount", 0, 30},
    SettingRange{"EmailBuffer", 0, kMax},
    SettingRange{"EmailTriggerEvents", 1, 1000},
    SettingRange{"EmailTriggerDelay", 1, kMax},
    SettingRange{"EmailInterval", 0, kMax},
    SettingRange{"FTPProxyPort", 1, 65535},
    SettingRange{"FTPBuffer", 0, kMax},
    SettingRange{"FTPTriggerEvents", 1, 1000},
    SettingRange{"FTPTriggerDelay", 1, kMax},
    SettingRange{"FTPMaxImages", 0, kMax},
    SettingRange{"FTPInterval", 0, kMax},
    SettingRange{"ExecuteBuffer", 0, kMax},
    SettingRange{"ExecuteTriggerEvents", 1, 1000},
    SettingRange{"ExecuteTriggerDelay", 1, kMax},
    SettingRange{"ArchiveAge", 0, kMax},
    SettingRange{"ServerHTTPPort", 1, 65535},
};

// Ref takes a mutable object, hence the const_cast; the value is read through the reference and
// not written.
int32_t WholeValue(const SettingsFields& fields, std::string_view name) {
  const FieldRef ref = FindField(name)->Ref(const_cast<SettingsFields&>(fields));
  if (int32_t* const* value = std::get_if<int32_t*>(&ref)) return **value;
  // The int16_t is widened so that both field types compare against the same limits. A field of
  // another type makes std::get throw.
  return *std::get<int16_t*>(ref);
}

}  // namespace

std::span<const SettingRange> SettingRanges() { return kRanges; }

std::optional<RangeProblem> FindOutOfRange(const SettingsFields& fields, std::span<const std::string> named) {
  // A name that matches no row is passed over without a report, so callers must catch misspelled
  // names themselves.
  const auto wanted = [&named](std::string_view field) {
    return named.empty() || std::find(named.begin(), named.end(), field) != named.end();
  };
  for (const SettingRange& range : kRanges) {
    if (!wanted(range.Field)) continue;
    const int32_t value = WholeValue(fields, range.Field);
    if (value < range.Min || value > range.Max) {
      return RangeProblem{std::string(range.Field), std::string(range.Field) + " " + std::to_string(value) +
                                                        " is outside " + std::to_string(range.Min) + " to " +
                                                        std::to_string(range.Max)};
    }
  }
  // Naming either size is enough, since a change to one can break the pair: block 20 with step 10
  // is reported, 10 with 10 passes. The problem names DetectionBlockSize even if the caller named
  // just the step.
  if ((wanted("DetectionBlockSize") || wanted("DetectionStepSize")) &&
      fields.DetectionBlockSize > fields.DetectionStepSize) {
    return RangeProblem{"DetectionBlockSize", "DetectionBlockSize " + std::to_string(fields.DetectionBlockSize) +
                                                  " is above DetectionStepSize " +
                                                  std::to_string(fields.DetectionStepSize)};
  }
  return std::nullopt;
}

}  // namespace vorlane
