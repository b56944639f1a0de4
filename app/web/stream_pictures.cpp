#include "app/web/stream_pictures.h"

#include <algorithm>

#include "app/web/number_parameter.h"
#include "imaging/intel_jpeg_library.h"
#include "platform/errors.h"

namespace vorlane {

namespace {

// The stored text as a whole number; 0 when it is no number.
int32_t StoredNumber(const PropertySet& parameters, const char* name) {
  try {
    const double value = DecimalParameter(parameters.ReadString(name, "0"));
    return RoundedInRange(value, -kMaxStreamSide - 1, 1000 * kMaxStreamSide);
  } catch (const ComError&) {
    return 0;
  }
}

}  // namespace

StreamSettings ReadStreamSettings(const PropertySet& parameters) {
  StreamSettings settings;
  const int32_t width = StoredNumber(parameters, "width");
  const int32_t height = StoredNumber(parameters, "height");
  if (width != 0 && height != 0) {
    settings.width = std::clamp(width, 1, kMaxStreamSide);
    settings.height = std::clamp(height, 1, kMaxStreamSide);
  }
  const int32_t quality = StoredNumber(parameters, "quality");
  settings.quality = quality == 0 ? kDefaultStreamQuality : std::clamp(quality, 1, 100);
  return settings;
}

const StreamPiece& TickPictures::Jpeg(const StreamSettings& settings) {
  const int32_t width = settings.width == 0 ? frame_.Width() : settings.width;
  const int32_t height = settings.height == 0 ? frame_.Height() : settings.height;
  const auto key = std::make_tuple(width, height, settings.quality);
  StreamPiece& jpeg = encoded_[key];
  if (!jpeg) {
    auto bytes = std::make_shared<Bytes>();
    if (!SaveJPGToBytes(Picture(width, height), *bytes, settings.quality)) RaiseError(err::kOutOfMemory);
    jpeg = std::move(bytes);
  }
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
