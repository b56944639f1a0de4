// The part every test and replay frame source shares: connection state, parameters, LastError,
// the flip value and the Resize event on a change of frame size. A source has no widget, and its
// GetFrame runs to the end before it returns, so it is never Working.
#pragma once

#include <cstdint>
#include <string>

#include "app/engine/seams/capture_source.h"

namespace vorlane {

class FrameSource : public CaptureSource {
 public:
  // Any driver name is taken: the source is what it was built with. False with LastError when the
  // source has no frames to give.
  bool Connect(const std::string& driver, const std::string& parameters) override;
  // False with LastError while not connected; otherwise the source's next frame.
  bool GetFrame() override;
  bool Working() const override { return false; }
  int32_t VideoWidth() const override;
  int32_t VideoHeight() const override;
  int16_t DriverCount() const override { return 1; }
  std::string Parameters() const override { return parameters_; }
  std::string LastError() const override { return lastError_; }
  // Kept for the caller; frames are not turned.
  int32_t Flip() const override { return flip_; }
  void SetFlip(int32_t flip) override { flip_ = flip; }
  void Disconnect() override;
  QWidget* Widget() override { return nullptr; }

  bool Connected() const { return connected_; }
  // Frames given so far by successful grabs.
  int64_t FramesDelivered() const { return framesDelivered_; }

 protected:
  // Empty when the source can give frames, else the reason it cannot.
  virtual std::string CheckSource() = 0;
  // Makes the next frame current; false with the reason set by Fail when there is none.
  virtual bool NextFrame() = 0;
  bool Fail(std::string reason);

 private:
  void RaiseResizeOnNewSize();

  std::string parameters_;
  std::string lastError_;
  bool connected_ = false;
  int32_t flip_ = 0;
  int32_t lastWidth_ = 0;
  int32_t lastHeight_ = 0;
  int64_t framesDelivered_ = 0;
};

}  // namespace vorlane
