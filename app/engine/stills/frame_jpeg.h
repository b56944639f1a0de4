// The processed frame's one JPEG encoding, shared by every consumer of that frame (stills, the web
// camera file, the monitor feed, the console, the live streams and the polled picture).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/dib_section.h"
#include "platform/data/bytes.h"

namespace vorlane {

class FrameJpeg {
 public:
  FrameJpeg();
  FrameJpeg(const FrameJpeg&) = delete;
  FrameJpeg& operator=(const FrameJpeg&) = delete;

  // The processed frame changed: the next Get encodes again.
  void Invalidate() { held_.clear(); }

  // The frame encoded at quality, made on the first request after Invalidate for that quality;
  // encoder errors (ComError 26001) reach the caller and leave nothing cached. The bytes stay
  // valid until the next Invalidate.
  const Bytes& Get(const DIBSection& frame, int32_t quality) { return *Shared(frame, quality); }

  // The same bytes to keep beyond this frame (a queued stream part): they never change. Once
  // warm, nothing is allocated for the bytes: buffers whose last holder let go are used again.
  std::shared_ptr<const Bytes> Shared(const DIBSection& frame, int32_t quality);

  // Encodes done so far.
  int64_t EncodeCount() const { return encodes_; }

 private:
  class BufferPool;
  struct Encoding {
    int32_t quality = 0;
    std::shared_ptr<const Bytes> bytes;
  };

  std::shared_ptr<BufferPool> pool_;
  std::vector<Encoding> held_;  // the current frame's encodings, one per quality asked for
  int64_t encodes_ = 0;
};

}  // namespace vorlane
