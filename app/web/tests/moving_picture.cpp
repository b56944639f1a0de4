/*
 * Paints synthetic frames whose content depends only on the still picture and the tick. The still
 * is drawn once as bars and a ramp; each moving frame starts as a copy of it and gets a block and
 * a number on top, both made of filled rectangles. Positions are counted from the top, but bitmap
 * rows from the bottom, so the code flips y wherever it touches pixels.
 */
#include "app/web/tests/moving_picture.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace vorlane::test {

namespace {

struct Colour {
  uint8_t blue, green, red;
};

// Fills the rectangle given in picture coordinates (y = 0 at the top), clipped to the picture.
void Fill(DIBSection& picture, int32_t left, int32_t top, int32_t width, int32_t height, Colour colour) {
  const int32_t right = std::min(left + width, picture.Width());
  const int32_t bottom = std::min(top + height, picture.Height());
  for (int32_t y = std::max(top, 0); y < bottom; ++y) {
    for (int32_t x = std::max(left, 0); x < right; ++x) {
      // In a picture 480 high, y = 0 is row 479.
      uint8_t* pixel = picture.PointerToPixel(x, picture.Height() - 1 - y);
      pixel[0] = colour.blue;
      pixel[1] = colour.green;
      pixel[2] = colour.red;
    }
  }
}

// Digits 0 to 9 in a 3 x 5 grid, one row of three bits per entry, the top row first.
constexpr uint8_t kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                    {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
                                    {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// Each digit takes 4 cells, 3 drawn and 1 as a gap, on a black box with a one-cell margin: "12" at
// cell 6 gets a box 54 wide and 42 high. The number must not be negative, as kDigits has no entry
// for a minus sign.
void DrawNumber(DIBSection& picture, int64_t number, int32_t left, int32_t top, int32_t cell) {
  const std::string digits = std::to_string(number);
  Fill(picture, left - cell, top - cell, static_cast<int32_t>(digits.size()) * 4 * cell + cell, 7 * cell,
       {0, 0, 0});
  for (size_t i = 0; i < digits.size(); ++i) {
    const int32_t digitLeft = left + static_cast<int32_t>(i) * 4 * cell;
    for (int32_t row = 0; row < 5; ++row) {
      for (int32_t column = 0; column < 3; ++column) {
        // Bit 2 is the left column, so a row value of 6 lights columns 0 and 1.
        if ((kDigits[digits[i] - '0'][row] >> (2 - column) & 1) != 0) {
          Fill(picture, digitLeft + column * cell, top + row * cell, cell, cell, {255, 255, 255});
        }
      }
    }
  }
}

}  // namespace

void DrawTestPicture(DIBSection& picture) {
  picture.Create(640, 480);
  static constexpr uint8_t kBars[8][3] = {{255, 255, 255}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0},
                                          {255, 0, 255},   {0, 0, 255},   {255, 0, 0},   {0, 0, 0}};
  for (int32_t row = 0; row < picture.Height(); ++row) {
    const int32_t y = picture.Height() - 1 - row;
    for (int32_t x = 0; x < picture.Width(); ++x) {
      uint8_t* pixel = picture.PointerToPixel(x, row);
      if (y < 360) {
        // At 640 wide each bar takes 80 columns: x = 79 gives bar 0 and x = 80 gives bar 1.
        std::memcpy(pixel, kBars[x * 8 / picture.Width()], 3);
      } else {
        // Dividing by the width less 1 lets the last column reach 255.
        std::memset(pixel, x * 255 / (picture.Width() - 1), 3);
      }
    }
  }
}

void DrawMovingPicture(DIBSection& picture, const DIBSection& still, int64_t tick) {
  if (picture.Width() != still.Width() || picture.Height() != still.Height()) {
    picture.CreateForOverwrite(still.Width(), still.Height());
  }
  const std::span<const uint8_t> from = still.Bits();
  // Copying the whole still also wipes the block and number of the previous tick.
  std::copy(from.begin(), from.end(), picture.Bits().begin());
  constexpr int32_t kBlock = 64;
  // At least 1, so the remainder below never divides by zero in a picture no wider than the block.
  const int32_t travel = std::max(picture.Width() - kBlock, 1);
  const auto step = static_cast<int32_t>(tick * 8 % (2 * travel));
  // The block runs to the right edge and back. At 640 wide travel is 576: tick 72 puts it at 576,
  // and tick 73 has step 584 and puts it at 1152 - 584 = 568.
  const int32_t left = step < travel ? step : 2 * travel - step;
  Fill(picture, left, picture.Height() / 2 - kBlock / 2, kBlock, kBlock, {255, 255, 255});
  DrawNumber(picture, tick, 16, 16, 6);
}

}  // namespace vorlane::test
