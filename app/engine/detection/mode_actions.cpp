// The web camera and time-lapse actions, the processed frame every mode makes and the deferred
// jobs the actions queue.
#include "app/engine/detection/mode_actions.h"

#include <QImage>

#include "app/engine/seams/recording.h"
#include "app/engine/seams/video_windows.h"
#include "app/common/daily_log.h"
#include "app/common/error_report.h"
#include "app/settings/settings.h"
#include "platform/core/errors.h"

namespace vorlane {

void ModeActions::MakeProcessedFrame() {
  DIBSection& frame = context_.CurrentFrameDIB;
  const QImage* zoomed = services_.settings.DetectionSaveZoomed ? &services_.video.ZoomedPicture() : nullptr;
  MotionPicture& motion = context_.Motion;
  if (zoomed && !zoomed->isNull()) {
    motion.Whole();
    frame.CreateFromPicture(*zoomed);
  } else {
    // The frame takes the motion picture's pixels; the rows under the overlay are kept, so the
    // motion window, which draws its own overlay, can still have the clean picture.
    if (motion.IsEmpty()) return;
    motion.LendTo(frame);
    if (services_.settings.OverlayEnabled) {
      overlayPosition_ = {};
      overlayStamp_.Draw(frame, overlayPosition_, &motion.RowsDrawnOver());
    }
  }
  context_.CurrentFrameJpeg.Invalidate();
  context_.State.ImageAvailable = true;
}

void ModeActions::ProcessStillFrame() {
  services_.video.UpdateZoomed();
  MakeProcessedFrame();
  services_.recording.SaveMonitorFeed(false);
}

bool ModeActions::ActionWebcam() {
  ProcessStillFrame();
  try {
    if (!context_.Stills.SaveJpegWithMetadata(services_.settings.WebcamCaptureFile))
      RaiseError(err::kPathFileAccess, "Path/File access error");
  } catch (...) {
    const ErrorInfo error = CurrentError();
    WriteLog("Error saving webcam image: " + std::to_string(error.number) + ", " + error.description);
  }
  FireJob(services_.settings.ConnectUseDialUp ? "dialup" : "upload");
  return false;
}

bool ModeActions::ActionTimelapse() {
  ProcessStillFrame();
  MonitoringState& state = context_.State;
  const MonotonicTime now = services_.clock.Monotonic();
  const auto interval = std::chrono::seconds(services_.settings.DetectionTimelapseInterval);
  if (!state.LastSnapshotMonotonic ||
      std::chrono::floor<std::chrono::seconds>(now - *state.LastSnapshotMonotonic) >= interval) {
    state.LastSnapshotMonotonic = now;
    state.LastSnapshotTime = OleNow(services_.clock);
    context_.Stills.SaveMotionImage(false);
  }
  QueueAlertJobs(false);
  return false;
}

void ModeActions::FireJob(const char* id) { async_.FireThread(QString::fromLatin1(id)); }

// "dialup" alone with a dial-up connection, else "email" then "upload"; motion first queues "execute".
void ModeActions::QueueAlertJobs(bool withExecute) {
  if (withExecute) FireJob("execute");
  if (services_.settings.ConnectUseDialUp) {
    FireJob("dialup");
  } else {
    FireJob("email");
    FireJob("upload");
  }
}

}  // namespace vorlane
