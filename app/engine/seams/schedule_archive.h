// The weekly schedule check, the daily archive and the disk-space guard as the housekeeping tick
// runs them. Widgets-free.
#pragma once

namespace vorlane {

class ScheduleArchive {
 public:
  virtual ~ScheduleArchive() = default;
  // Acts on a change of the schedule verdict.
  virtual void CheckSchedule() = 0;
  // Archives the old stills once at the set minute.
  virtual void CheckArchive() = 0;
  // Deletes a batch of old stills while free space is low.
  virtual void CheckDiskSpace() = 0;
};

}  // namespace vorlane
