/*
 * Turns stored text parameters into a picture size and quality, with a default for whatever is
 * missing or unreadable.
 */
#include "app/web/stream_settings.h"

#include <algorithm>

#include "app/web/number_parameter.h"
#include "platform/core/errors.h"

namespace vorlane {

namespace {

// The stored text as a whole number; 0 when it is no number.
int32_t StoredNumber(const PropertySet& parameters, const char* name) {
  try {
    const double value = DecimalParameter(parameters.ReadString(name, "0"));
    // The value is rounded here, so 176.4 becomes 176 and 143.6 becomes 144.
    return RoundedInRange(value, -kMaxWebPictureSide - 1, 1000 * kMaxWebPictureSide);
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
    const PictureSize limited = LimitedPictureSize(width, height);
    settings.width = limited.width;
    settings.height = limited.height;
  }
  const int32_t quality = StoredNumber(parameters, "quality");
  // 0 is tested before the clamp, which would turn it into quality 1; 500 becomes 100 and -3
  // becomes 1.
  settings.quality = quality == 0 ? kDefaultStreamQuality : std::clamp(quality, 1, 100);
  return settings;
}

}  // namespace vorlane
