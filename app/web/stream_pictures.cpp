/*
 * Looks up each requested picture by width, height and quality and builds it on a miss. A request
 * at the frame's own size goes to the shared frame encoder; the others are resampled first and
 * then compressed. Both maps only grow while the object lives, and it holds the frame by
 * reference, so the frame must outlive it.
 */
#include "app/web/stream_pictures.h"

#include "imaging/intel_jpeg_library.h"
#include "platform/core/errors.h"

namespace vorlane {

const StreamPiece& TickPictures::Jpeg(const StreamSettings& settings) {
  const int32_t width = settings.width == 0 ? frame_.Width() : settings.width;
  const int32_t height = settings.height == 0 ? frame_.Height() : settings.height;
  const auto key = std::make_tuple(width, height, settings.quality);
  // A miss leaves an empty piece in the map to be filled below; references into a std::map stay
  // valid as others are added.
  StreamPiece& jpeg = encoded_[key];
  if (jpeg) return jpeg;
  if (width == frame_.Width() && height == frame_.Height()) {
    jpeg = frameJpeg_.Shared(frame_, settings.quality);
    if (!jpeg) RaiseError(err::kOutOfMemory);
    return jpeg;
  }
  auto bytes = std::make_shared<Bytes>();
  if (!SaveJPGToBytes(Picture(width, height), *bytes, settings.quality)) RaiseError(err::kOutOfMemory);
  jpeg = std::move(bytes);
  return jpeg;
}

const DIBSection& TickPictures::Picture(int32_t width, int32_t height) {
  if (width == frame_.Width() && height == frame_.Height()) return frame_;
  std::unique_ptr<DIBSection>& picture = resampled_[{width, height}];
  if (!picture) {
    picture = frame_.Resample(width, height);
    if (!picture) RaiseError(err::kOutOfMemory);
  }
  return *picture;
}

}  // namespace vorlane
