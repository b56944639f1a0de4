// The web camera and time-lapse actions, and the processed frame every mode makes.
#include <QImage>

#include "app/engine/engine.h"
#include "app/engine/recording.h"
#include "app/engine/video_windows.h"
#include "app/settings/daily_log.h"
#include "app/settings/error_report.h"
#include "app/settings/settings.h"
#include "imaging/dib_painter.h"

namespace vorlane {

// Takes the zoomed picture only when the setting asks for it and there is one; otherwise copies
// the motion picture. The overlay is painted into the motion picture itself before the copy, so
// later readers of that picture see it too.
void Engine::MakeProcessedFrame() {
  VideoWindows& video = services_.video;
  DIBSection& frame = context_.CurrentFrameDIB;
  const QImage& zoomed = video.ZoomedPicture();
  if (services_.settings.DetectionSaveZoomed && !zoomed.isNull()) {
    frame.CreateFromPicture(zoomed);
  } else {
    DIBSection& picture = context_.MotionPicture;
    if (services_.settings.OverlayEnabled) {
      DIBPainter painter(picture);
      if (painter.IsActive()) {
        overlayPosition_ = {};
        DrawOverlay(painter.Painter(), picture.Width(), picture.Height(), overlayPosition_);
      }
    }
    // With no picture the last processed frame, its JPEG and ImageAvailable all stay as they were.
    if (picture.IsEmpty()) return;
    // The copy below writes the source's full length without checking the room in the target, so
    // the sizes must match first.
    if (frame.Width() != picture.Width() || frame.Height() != picture.Height() || frame.IsEmpty())
      frame.CreateForOverwrite(picture.Width(), picture.Height());
    if (!frame.IsEmpty()) std::copy(picture.Bits().begin(), picture.Bits().end(), frame.Bits().begin());
  }
  // The cached JPEG belongs to the old pixels and must go whenever the frame is rewritten.
  context_.CurrentFrameJpeg.Invalidate();
  context_.State.ImageAvailable = true;
}

// The order matters: MakeProcessedFrame reads the zoomed picture, and the monitor feed is saved
// once the new frame is in place.
void Engine::ProcessStillFrame() {
  services_.video.UpdateZoomed();
  MakeProcessedFrame();
  services_.recording.SaveMonitorFeed(false);
}

bool Engine::ActionWebcam() {
  ProcessStillFrame();
  try {
    context_.Stills.SaveJpegWithMetadata(services_.settings.WebcamCaptureFile);
  } catch (...) {
    // A failed save is only logged, so the job below is fired either way.
    const ErrorInfo error = CurrentError();
    WriteLog("Error saving webcam image: " + std::to_string(error.number) + ", " + error.description);
  }
  FireJob(services_.settings.ConnectUseDialUp ? "dialup" : "upload");
  return false;
}

bool Engine::ActionTimelapse() {
  ProcessStillFrame();
  MonitoringState& state = context_.State;
  const MonotonicTime now = services_.clock.Monotonic();
  const auto interval = std::chrono::seconds(services_.settings.DetectionTimelapseInterval);
  // Only whole seconds count: with an interval of 5, a gap of 4.9 seconds floors to 4 and waits,
  // while 5.0 is due.
  if (!state.LastSnapshotMonotonic ||
      std::chrono::floor<std::chrono::seconds>(now - *state.LastSnapshotMonotonic) >= interval) {
    state.LastSnapshotMonotonic = now;
    state.LastSnapshotTime = OleNow(services_.clock);
    context_.Stills.SaveMotionImage(false);
  }
  // Queued on every call, whether or not this one saved a still.
  QueueAlertJobs(false);
  return false;
}

}  // namespace vorlane
