// The processed frame's one JPEG encoding, shared by every consumer of that frame (stills, the web
// camera file, the monitor feed, the console and the live streams).
#pragma once

#include <cstdint>

#include "imaging/dib_section.h"
#include "platform/bytes.h"

namespace vorlane {

class FrameJpeg {
 public:
  // The processed frame changed: the next Get encodes again.
  void Invalidate() { valid_ = false; }

  // The frame encoded at quality, made on the first request after Invalidate (or for a different
  // quality); encoder errors (ComError 26001) reach the caller and leave nothing cached. The bytes
  // stay valid until the next Invalidate or a Get at another quality. Once warm, nothing is
  // allocated: the buffer keeps its capacity.
  const Bytes& Get(const DIBSection& frame, int32_t quality);

  // Encodes done so far.
  int64_t EncodeCount() const { return encodes_; }

 private:
  Bytes bytes_;
  int32_t quality_ = 0;
  bool valid_ = false;
  int64_t encodes_ = 0;
};

}  // namespace vorlane
