/*
 * Draws a ruler with nine ticks and the labels 180, 90, 0, 90, 180, and encodes it as a GIF.
 * ScaleGifForRequest turns the request's texts into numbers and limits the size; MakeScaleGif
 * places the labels, then the axis line, then the ticks. Labels and ticks both take their position
 * from TickPlace, so they line up.
 */
#include "app/alerts/ptz_scale_gif.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "app/common/number_parameter.h"
#include "imaging/gif.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {

// The largest picture side a client may ask for.
constexpr int32_t kLargestScaleSize = 4096;

// (size - 1) / 8 * i rounded to a whole number, ties to even.
int32_t TickPlace(int32_t size, int32_t i) { return static_cast<int32_t>(std::nearbyint((size - 1.0) / 8.0 * i)); }

int32_t WholeNumber(std::string_view text) {
  return RoundedInRange(DecimalParameter(text), std::numeric_limits<int32_t>::min(),
                        std::numeric_limits<int32_t>::max());
}

}  // namespace

Bytes MakeScaleGif(int32_t size, int32_t orientation) {
  constexpr uint8_t kBlack = 0;
  constexpr uint8_t kWhite = 4;
  // kBlack and kWhite are indexes into this palette, not colours.
  static constexpr std::array<uint32_t, 6> kPalette{0x000000, 0x404040, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x0000FF};
  // No label fits a picture of no rows; a side beyond the encoder's is refused before any drawing.
  if (size < 1 || size > kGifMaxSide) RaiseError(err::kSubscript);
  const bool vertical = orientation != 0;
  GifImage image = vertical ? GifImage(17, size, kWhite) : GifImage(size, 12, kWhite);
  // The labels first: one outside the picture raises before anything else is drawn.
  for (int32_t i = 0; i <= 8; i += 2) {
    // For size 200 the step is 24.875, which puts the labels at 0, 50, 100 (99.5, a tie, goes to
    // even), 149 and 199.
    const int32_t c = TickPlace(size, i);
    if (vertical) {
      if (i == 0 || i == 8) {
        // The end labels move two rows inward: with size 200, to rows 2 and 197.
        const int32_t y = i == 0 ? c + 2 : c - 2;
        DrawDigit(image, "1", 8, y, kBlack);
        DrawDigit(image, "8", 11, y, kBlack);
        DrawDigit(image, "0", 15, y, kBlack);
      } else if (i == 2 || i == 6) {
        DrawDigit(image, "9", 10, c, kBlack);
        DrawDigit(image, "0", 14, c, kBlack);
      } else {
        DrawDigit(image, "0", 11, c, kBlack);
      }
    } else {
      // The end labels shift sideways instead: with size 200 their digits are placed at 1, 4, 8
      // and at 191, 194, 198.
      if (i == 0) {
        DrawDigit(image, "1", c + 1, 9, kBlack);
        DrawDigit(image, "8", c + 4, 9, kBlack);
        DrawDigit(image, "0", c + 8, 9, kBlack);
      } else if (i == 8) {
        DrawDigit(image, "1", c - 8, 9, kBlack);
        DrawDigit(image, "8", c - 5, 9, kBlack);
        DrawDigit(image, "0", c - 1, 9, kBlack);
      } else if (i == 2 || i == 6) {
        DrawDigit(image, "9", c - 2, 9, kBlack);
        DrawDigit(image, "0", c + 2, 9, kBlack);
      } else {
        DrawDigit(image, "0", c, 9, kBlack);
      }
    }
  }
  const int32_t length = vertical ? image.height : image.width;
  for (int32_t along = 0; along < length; ++along) {
    if (vertical) {
      image.At(0, along) = kBlack;
    } else {
      image.At(along, 0) = kBlack;
    }
  }
  for (int32_t i = 0; i <= 8; ++i) {
    const int32_t c = TickPlace(size, i);
    if (c < 0 || c >= length) continue;
    // Ticks that have a label are 6 pixels long, those between them 3. They start at 1 because the
    // axis fills 0.
    const int32_t tick = i % 2 == 0 ? 6 : 3;
    for (int32_t d = 1; d <= tick; ++d) {
      if (vertical) {
        image.At(d, c) = kBlack;
      } else {
        image.At(c, d) = kBlack;
      }
    }
  }
  return EncodeGif(image, kPalette);
}

Bytes ScaleGifForRequest(std::string_view size, std::string_view orientation) {
  // A size of 9000 becomes 4096; a negative one becomes 0, which MakeScaleGif then refuses.
  const int32_t side = std::clamp(WholeNumber(size), 0, kLargestScaleSize);
  return MakeScaleGif(side, WholeNumber(orientation));
}

}  // namespace vorlane
