/*
 * Wraps the CheckSource and NextFrame steps of a concrete source in the shared connection, error
 * and size-change handling.
 */
#include "app/engine/sources/frame_source.h"

#include "imaging/dib_section.h"

namespace vorlane {

bool FrameSource::Connect(const std::string& driver, const std::string& parameters) {
  (void)driver;
  // Disconnecting first means a failed check leaves the source unconnected with empty parameters.
  Disconnect();
  std::string problem = CheckSource();
  if (!problem.empty()) return Fail(std::move(problem));
  parameters_ = parameters;
  lastError_.clear();
  connected_ = true;
  return true;
}

bool FrameSource::GetFrame() {
  if (!connected_) return Fail("The frame source is not connected");
  // NextFrame has already set the reason through Fail; the delivered count stays as it was.
  if (!NextFrame()) return false;
  lastError_.clear();
  ++framesDelivered_;
  RaiseResizeOnNewSize();
  return true;
}

int32_t FrameSource::VideoWidth() const { return Picture().IsEmpty() ? 0 : Picture().Width(); }

int32_t FrameSource::VideoHeight() const { return Picture().IsEmpty() ? 0 : Picture().Height(); }

void FrameSource::Disconnect() {
  connected_ = false;
  parameters_.clear();
}

bool FrameSource::Fail(std::string reason) {
  lastError_ = std::move(reason);
  return false;
}

void FrameSource::RaiseResizeOnNewSize() {
  const int32_t width = VideoWidth(), height = VideoHeight();
  // The last size outlives Disconnect, so reconnecting at the same size raises nothing. The first
  // 320 x 240 frame differs from the initial 0 x 0 and does.
  if (width == lastWidth_ && height == lastHeight_) return;
  lastWidth_ = width;
  lastHeight_ = height;
  bool videoSizeChanged = true;
  if (Resize) Resize(videoSizeChanged);
}

}  // namespace vorlane
