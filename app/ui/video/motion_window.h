// The motion window "Vorlane - Motion Window": the processed frame, zoomed around a centre, with
// the overlay on top, and its toolbar.
#pragma once

#include "app/ui/video/picture_frames.h"
#include "app/ui/video/video_window.h"

namespace vorlane {

class ZoomView;

class MotionWindow final : public VideoWindow {
 public:
  static constexpr const char* kCaption = "Vorlane - Motion Window";

  // A press on the picture goes to the view.
  explicit MotionWindow(ZoomView& view);

  vorlane::DisplayFrame* DisplayFrame() const { return display_; }
  // Sizes the window and the picture as the view holds them.
  void ApplyLayout();

 private:
  const ZoomView& view_;
  vorlane::DisplayFrame* display_;
};

}  // namespace vorlane
