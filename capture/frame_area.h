// Frame: the control's preview area, a picture area with a plain single border. While preview is
// on it paints its picture stretched onto its inner area on every paint event. It also takes a
// local device's preview frames from the device's thread.
#pragma once

#include <QFrame>

#include <memory>
#include <mutex>

#include "imaging/dib_section.h"
#include "wdm/iwdm_device.h"

namespace vorlane {

class FrameArea final : public QFrame, public PreviewSink {
  Q_OBJECT

 public:
  explicit FrameArea(QWidget* parent = nullptr);

  // The picture to paint (GUI thread).
  void Show(std::shared_ptr<const DIBSection> picture);
  const std::shared_ptr<const DIBSection>& Shown() const { return shown_; }
  void SetPreview(bool on);

  // Any thread: queues the frame to the GUI thread. While one frame waits there, a newer one
  // takes its place and the older is dropped.
  void ShowPreview(std::shared_ptr<const DIBSection> frame) override;
  // False while a frame waits for the GUI thread.
  bool ReadyForPreview() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void TakePending();

  std::shared_ptr<const DIBSection> shown_;
  bool preview_ = true;
  std::mutex mutex_;
  std::shared_ptr<const DIBSection> pending_;
  bool queued_ = false;
};

}  // namespace vorlane
