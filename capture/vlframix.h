// VLFramix: the capture control, the program's one way to video. A widget over CaptureControl:
// the preview area Frame, the one-shot FetchTimer of PrefetchFrame, the layout and the events.
#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

#include "capture/capture_control.h"
#include "capture/capture_types.h"

class QTimer;

namespace vorlane {

class FrameArea;

class VLFramix final : public QWidget, private CaptureView {
  Q_OBJECT
  Q_PROPERTY(bool AutoSize READ AutoSize WRITE AutoSize)
  Q_PROPERTY(bool Preview READ Preview WRITE Preview)

 public:
  // Raises when the device object or the HTTP client cannot be created.
  explicit VLFramix(QWidget* parent = nullptr);
  ~VLFramix() override;

  int16_t DriverCount() { return core_->DriverCount(); }
  std::string DriverID(int16_t Index) { return core_->DriverID(Index); }
  std::string DriverName(int16_t Index) { return core_->DriverName(Index); }
  bool Connect(const std::string& Driver, const std::string& Parameters = "") {
    return core_->Connect(Driver, Parameters);
  }
  // Grabs on the next pass of the event loop and raises GotFrame with the result.
  void PrefetchFrame();
  bool GetFrame() { return core_->GetFrame(); }
  std::shared_ptr<const DIBSection> Picture() const { return core_->Picture(); }
  int32_t VideoWidth() const { return core_->VideoWidth(); }
  int32_t VideoHeight() const { return core_->VideoHeight(); }
  int32_t GetCapabilities() { return core_->GetCapabilities(); }
  bool HasDialog(int32_t Dialog) { return core_->HasDialog(Dialog); }
  void ShowDialog(int32_t DialogID) { core_->ShowDialog(DialogID); }
  bool Disconnect() { return core_->Disconnect(); }
  std::string Driver() const { return core_->Driver(); }
  std::string Parameters() { return core_->Parameters(); }
  bool AutoSize() const { return autoSize_; }
  void AutoSize(bool on);
  int16_t Flip() const { return core_->Flip(); }
  void Flip(int16_t mode) { core_->Flip(mode); }
  std::string LastError() const { return core_->LastError(); }
  bool Working() const { return core_->Working(); }
  bool Preview() const { return core_->Preview(); }
  void Preview(bool on);

  // The address dialog and the question after a failed address. The defaults show URLSet and a
  // critical Yes/No box; without a display both count as cancelled.
  void SetAddressDialog(AddressDialog dialog) { core_->SetAddressDialog(std::move(dialog)); }
  void SetErrorQuestion(ErrorQuestion question) { core_->SetErrorQuestion(std::move(question)); }

  FrameArea* Frame() const { return frame_; }
  QTimer* FetchTimer() const { return fetchTimer_; }

  // Fits the control to the video (AutoSize) or the preview area to the control; raises
  // Resize(false). A resize it causes does not lay out again.
  void ResizeToVideo() override;

 signals:
  void FeedResize();
  void Resize(bool VideoSizeChanged);
  void Status();
  void GotFrame(bool Success);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void RaiseResize(bool videoSizeChanged) override { emit Resize(videoSizeChanged); }
  void ShowPicture(const std::shared_ptr<const DIBSection>& picture) override;
  PreviewSink* PreviewTarget() override;

  FrameArea* frame_;
  QTimer* fetchTimer_;
  bool autoSize_ = false;
  bool layingOut_ = false;
  std::unique_ptr<CaptureControl> core_;
};

}  // namespace vorlane
