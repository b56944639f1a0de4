// The records of a profile file in file order after the version record: which field (or obsolete value) each holds, its
// type, the versions that hold it and the conversion applied when it is read. The reader, the
// writer and the dump tool all walk this one table.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

namespace vorlane {

inline constexpr int32_t kProfileVersion = 59;
inline constexpr int32_t kOldestProfileVersion = 19;
inline constexpr size_t kRecordSize = 128;

enum class RecordType {
  Boolean,
  Integer,
  Long,
  Single,
  Double,  // also dates
  Text,
  FixedText38,
  Bytes,
  Presets,      // count, then each preset's values
  Masks,        // count, then each mask's values
  OldSchedule,  // the schedule records of versions up to 47
  EndMarker,
  Step,  // no record: a step of the reader at this place
};

enum class Conversion {
  None,
  OldSourceIndex,     // index -1 gives an empty Driver, any other its decimal text
  UrlSource,          // up to 49: parameters beginning "url=" make the driver "Network device"
  OldInstallationId,  // the fixed text becomes MainGUID
  WorkingPath,        // step: empty working path becomes the program folder; sets WorkingFolder
  MonitorFeed,        // up to 49: a folder path gets "monitor.feed"
  LostFeedAction,     // step: up to 54 the action is 2
  IntervalAmount,     // an old interval amount, kept for the unit that follows
  IntervalUnit,       // amount x 60^unit seconds into the field
  MinuteBuffer,       // up to 39 the value is minutes
  PTZSettingsText,    // 51 to 56: the text's bytes, Empty when empty
  ScheduleDay,        // up to 58 the day text is hex-encoded
  Password,           // from 59 scrambled
  TimespanTrigger,    // steps that replace one trigger
  DialUpTrigger,
  ConsoleTrigger,
  EmailTrigger,
  FTPTrigger,
  ExecuteTrigger,
};

inline constexpr int32_t kEveryVersion = std::numeric_limits<int32_t>::min();
inline constexpr int32_t kNoLastVersion = std::numeric_limits<int32_t>::max();

struct ProfileRecord {
  std::string_view Field;  // "" for an obsolete value or a step
  RecordType Type;
  int32_t From;  // first version that holds the record
  int32_t To;    // last version that holds it
  Conversion Convert = Conversion::None;

  bool HeldBy(int32_t version) const { return version >= From && version <= To; }
};

std::span<const ProfileRecord> ProfileRecords();

}  // namespace vorlane
