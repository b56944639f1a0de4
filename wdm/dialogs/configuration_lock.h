// One configuration dialog of a video device at a time for the user: a lock file in
// $XDG_RUNTIME_DIR (else the temporary folder), held while a dialog is open.
#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace vorlane {

QString ConfigurationLockPath();

class ConfigurationLock {
 public:
  // Takes the lock at once or not at all.
  ConfigurationLock();
  bool Held() const { return held_; }

 private:
  std::unique_ptr<QLockFile> file_;
  bool held_ = false;
};

}  // namespace vorlane
