// The live window "Vorlane - Video Stream": the capture control's picture at its zoom, the toolbar
// and the motion lamp. The window sees keys before its controls: on release, PageUp, PageDown and
// Home zoom in, out and to 0, as the buttons would, even while those are disabled.
#pragma once

#include <QPointer>

#include "app/engine/seams/video_windows.h"
#include "app/ui/video/video_window.h"

class QLabel;

namespace vorlane {

class CaptureSource;
class ZoomView;

class MonitorWindow final : public VideoWindow {
 public:
  static constexpr const char* kCaption = "Vorlane - Video Stream";

  // Places the capture control's widget, or a picture of the control's frames when it has none.
  MonitorWindow(CaptureSource& capture, const ZoomView& view);
  // Hands a capture control's own widget back to it.
  ~MonitorWindow() override;

  QWidget* CaptureFrame() const { return captureFrame_; }
  QLabel* MotionLight() const { return motionLight_; }
  vorlane::MotionLight Light() const { return light_; }
  void SetLight(vorlane::MotionLight light);
  // Sizes the window and the control as the view holds them.
  void ApplyLayout();
  // A new frame: the stand-in picture repaints.
  void FrameChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void WatchKeys(QWidget* widget);

  const ZoomView& view_;
  QPointer<QWidget> captureFrame_;
  bool ownPicture_ = false;
  QLabel* motionLight_;
  vorlane::MotionLight light_ = vorlane::MotionLight::Grey;
};

}  // namespace vorlane
