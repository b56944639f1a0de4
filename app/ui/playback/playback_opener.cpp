/*
 * Creates the playback window on demand and tracks it through a QPointer, which turns null when
 * the window deletes itself on close.
 */
#include "app/ui/playback/playback_opener.h"

#include "app/ui/playback/playback_window.h"
#include "playback/widget/playback_control.h"

namespace vorlane {

PlaybackOpener::~PlaybackOpener() {
  if (window_) delete window_.data();
}

void PlaybackOpener::Open() {
  // A closed window can still await its deferred deletion; Unloaded() keeps it from being shown
  // again.
  if (!window_ || window_->Unloaded()) {
    window_ = new PlaybackWindow(services_);
    window_->setAttribute(Qt::WA_DeleteOnClose);
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void PlaybackOpener::AddImage(int32_t day, int32_t time, const std::string& name) {
  if (window_ && !window_->Unloaded()) window_->Playback().AddImage(day, time, QString::fromStdString(name));
}

}  // namespace vorlane
