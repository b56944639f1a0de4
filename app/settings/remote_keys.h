// The keys of the remote-settings file in file order, on top of the field table: which field each
// key holds, and after which keys the triggers of a group take their new values.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "app/settings/settings.h"
#include "app/settings/trigger_registry.h"

namespace vorlane {

enum class RemoteKeyKind {
  Field,          // the field named Field, in the text form of its type
  Profiles,       // the list of profiles; written only
  Masks,          // "MaskCount", then the eight keys of each mask
  DayFirstHalf,   // the first 192 characters of the day string named Field
  DaySecondHalf,  // the rest of it
};

struct RemoteKey {
  std::string_view Key;
  RemoteKeyKind Kind;
  std::string_view Field;
};

std::span<const RemoteKey> RemoteSettingsKeys();

// The attributes of each mask, in file order, after "Mask" and the mask's number.
inline constexpr std::string_view kRemoteMaskAttributes[] = {"Enabled", "Visible", "Top",         "Left",
                                                             "Width",   "Height",  "Transparent", "Colour"};
// Where a day string is split between its two keys.
inline constexpr size_t kRemoteDayHalf = 192;

// A trigger's count, delay and hold-off from the fields; no hold-off for the time-span and
// console triggers, which keep theirs.
struct RemoteTriggerValues {
  int32_t events = 1;
  int32_t delay = 0;
  std::optional<int32_t> buffer;
};
RemoteTriggerValues RemoteTriggerValuesOf(TriggerKind kind, const SettingsFields& fields);

}  // namespace vorlane
