// The pictures of one tick shared by every stream: each size is resampled once and each size and
// quality encoded once; the frame's own size comes from the frame's shared encoding.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include "app/engine/stills/frame_jpeg.h"
#include "app/web/stream_settings.h"
#include "imaging/dib_section.h"
#include "sockserver/web_server.h"

namespace vorlane {

class TickPictures {
 public:
  // `frameJpeg` is the frame's shared encoding (once per frame for all its users).
  TickPictures(const DIBSection& frame, FrameJpeg& frameJpeg) : frame_(frame), frameJpeg_(frameJpeg) {}

  // The JPEG of the frame at the stream's size and quality, made on first use in this tick.
  // Encoding failures raise.
  const StreamPiece& Jpeg(const StreamSettings& settings);

 private:
  const DIBSection& Picture(int32_t width, int32_t height);

  const DIBSection& frame_;
  FrameJpeg& frameJpeg_;
  std::map<std::pair<int32_t, int32_t>, std::unique_ptr<DIBSection>> resampled_;
  std::map<std::tuple<int32_t, int32_t, int32_t>, StreamPiece> encoded_;
};

}  // namespace vorlane
