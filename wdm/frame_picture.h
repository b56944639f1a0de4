// Frames of a device as the system's pictures: 24-bit, bottom-up, rows padded to 4 bytes.
#pragma once

#include <cstdint>

#include "imaging/dib_section.h"

namespace vorlane {

// Copies packed top-down BGR rows into a picture of the same size (made by the call).
bool PictureFromPackedRows(const uint8_t* rows, int32_t width, int32_t height, DIBSection& picture);

// One field of `fieldRows` packed top-down BGR rows as a picture twice as high: picture row 2r is
// field row r, row 2r + 1 the byte-wise average of field rows r and r + 1 (rounded down), and the
// last row repeats the last field row.
bool PictureFromField(const uint8_t* rows, int32_t width, int32_t fieldRows, DIBSection& picture);

// Every pixel blue (255, 0, 0 in blue, green, red order): the picture of a lost signal.
void FillBlue(DIBSection& picture);

}  // namespace vorlane
