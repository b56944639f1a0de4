#include "app/engine/stills/frame_jpeg.h"

#include "imaging/intel_jpeg_library.h"

namespace vorlane {

const Bytes& FrameJpeg::Get(const DIBSection& frame, int32_t quality) {
  if (valid_ && quality == quality_) return bytes_;
  valid_ = false;
  SaveJPGToBytes(frame, bytes_, quality);
  ++encodes_;
  quality_ = quality;
  valid_ = true;
  return bytes_;
}

}  // namespace vorlane
