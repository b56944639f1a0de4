/*
 * Turns packed top-down rows into bottom-up pictures and paints the blue one. Rows are copied one
 * at a time through PointerToPixel because picture rows are padded and source rows are not. Both
 * converters create the picture themselves and return false when that fails.
 */
#include "wdm/frame_picture.h"

#include <cstring>

namespace vorlane {

bool PictureFromPackedRows(const uint8_t* rows, int32_t width, int32_t height, DIBSection& picture) {
  if (!picture.CreateForOverwrite(width, height)) return false;
  const size_t rowBytes = size_t(width) * 3;
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(picture.PointerToPixel(0, height - 1 - y), rows + y * rowBytes, rowBytes);
  return true;
}

bool PictureFromField(const uint8_t* rows, int32_t width, int32_t fieldRows, DIBSection& picture) {
  const int32_t height = 2 * fieldRows;
  if (fieldRows < 1 || !picture.CreateForOverwrite(width, height)) return false;
  const size_t rowBytes = size_t(width) * 3;
  // Picture row y lies in memory row height - 1 - y.
  for (int32_t r = 0; r < fieldRows; ++r) {
    const uint8_t* field = rows + r * rowBytes;
    // With fieldRows 2 the height is 4: field row 0 goes to memory row 3, the average to row 2,
    // field row 1 to row 1 and its copy to row 0.
    std::memcpy(picture.PointerToPixel(0, height - 1 - 2 * r), field, rowBytes);
    uint8_t* between = picture.PointerToPixel(0, height - 2 - 2 * r);
    if (r + 1 < fieldRows) {
      const uint8_t* next = field + rowBytes;
      // The sum is computed as int, so 255 + 255 does not wrap; 10 and 13 give 11.
      for (size_t i = 0; i < rowBytes; ++i) between[i] = static_cast<uint8_t>((field[i] + next[i]) / 2);
    } else {
      std::memcpy(between, field, rowBytes);
    }
  }
  return true;
}

void FillBlue(DIBSection& picture) {
  for (int32_t row = 0; row < picture.Height(); ++row) {
    uint8_t* pixel = picture.PointerToPixel(0, row);
    for (int32_t x = 0; x < picture.Width(); ++x, pixel += 3) {
      pixel[0] = 255;
      pixel[1] = 0;
      pixel[2] = 0;
    }
  }
}

}  // namespace vorlane
