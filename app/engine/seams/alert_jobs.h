// The alert actions that deferred jobs and triggers run. Unless forced, each applies its own
// enable switch and trigger or interval. Widgets-free.
#pragma once

#include <string>

namespace vorlane {

class AlertJobs {
 public:
  virtual ~AlertJobs() = default;
  // Plays the alarm sound when enabled, without waiting for it.
  virtual void PlayAudioAlarm() = 0;
  // Dials the connection, then uploads and mails forced.
  virtual void DialUpAndAlert() = 0;
  // True on success.
  virtual bool RunProgramAlert(bool force) = 0;
  virtual bool SendEmailAlert(bool force) = 0;
  virtual bool UploadImages(bool force) = 0;
  // Why the last upload failed (with the server's last reply when there was one); empty after one
  // that did not fail.
  virtual std::string LastUploadFailure() const { return {}; }
};

}  // namespace vorlane
