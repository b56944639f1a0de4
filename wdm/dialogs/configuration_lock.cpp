#include "wdm/dialogs/configuration_lock.h"

#include <QDir>

#include <unistd.h>

namespace vorlane {

QString ConfigurationLockPath() {
  QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (folder.isEmpty()) folder = QDir::tempPath();
  return QDir(folder).filePath(QStringLiteral("vorlane-video-configuration-%1.lock").arg(getuid()));
}

ConfigurationLock::ConfigurationLock() : file_(std::make_unique<QLockFile>(ConfigurationLockPath())) {
  file_->setStaleLockTime(0);  // a lock is stale only when its process is gone
  held_ = file_->tryLock(0);
}

}  // namespace vorlane
