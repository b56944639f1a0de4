/*
 * Works out a picture's size and quality from the request, taking the first size form present and
 * holding the results in range.
 */
#include "app/web/polled_picture.h"

#include <cmath>

#include "app/web/number_parameter.h"

namespace vorlane {

PolledSize PolledPictureSize(const HTTPRequest& request, int32_t frameWidth, int32_t frameHeight) {
  double width = 0;
  double height = 0;
  if (request.ParameterExists("factor")) {
    // A factor of -1 makes a 640 by 480 frame 320 by 240, and 0 keeps its size but still asks for
    // resampling.
    const double times = std::pow(2.0, DecimalParameter(request.Parameter("factor")));
    width = frameWidth * times;
    height = frameHeight * times;
  } else if (request.ParameterExists("scale")) {
    const double times = DecimalParameter(request.Parameter("scale"));
    width = frameWidth * times;
    height = frameHeight * times;
  } else if (request.ParameterExists("width") && request.ParameterExists("height")) {
    width = DecimalParameter(request.Parameter("width"));
    height = DecimalParameter(request.Parameter("height"));
  } else {
    return {frameWidth, frameHeight, false};
  }
  // Each side is first held to at least 1 and at most kMaxWebPictureSide; the pair then goes
  // through the limit on the whole picture.
  const PictureSize limited =
      LimitedPictureSize(RoundedInRange(width, 1, kMaxWebPictureSide), RoundedInRange(height, 1, kMaxWebPictureSide));
  return {limited.width, limited.height, true};
}

int32_t PolledPictureQuality(const HTTPRequest& request) {
  if (!request.ParameterExists("quality")) return kDefaultPolledQuality;
  return RoundedInRange(DecimalParameter(request.Parameter("quality")), 1, 100);
}

}  // namespace vorlane
