/*
 * Keeps a frame's bytes and turns coordinates counted from the top into memory positions. Get and
 * Set go through At, and Fill through Set, so At alone deals with row order and padding.
 */
#include "test_frame.h"

#include <algorithm>

namespace vorlane::testing {

TestFrame::TestFrame(int32_t width, int32_t height, int32_t bytesPerPixel, bool bottomUp, int32_t stride,
                     bool tightLastRow)
    : width_(width), height_(height), bytesPerPixel_(bytesPerPixel), bottomUp_(bottomUp), stride_(stride) {
  // Rounds up to a multiple of 4: a width of 41 takes 123 bytes and gets a stride of 124.
  if (stride_ == 0) stride_ = bytesPerPixel == 3 ? (width * 3 + 3) / 4 * 4 : width * 4;
  const size_t rows = static_cast<size_t>(height);
  // Zero rows are handled first, since rows - 1 would wrap round in size_t.
  const size_t length = rows == 0 ? 0
                        : tightLastRow ? (rows - 1) * stride_ + static_cast<size_t>(width) * bytesPerPixel
                                       : rows * stride_;
  bytes_.assign(length, 0);
}

uint8_t* TestFrame::At(int32_t x, int32_t y) {
  // In a bottom-up frame of 41 rows, y = 0 is the last row in memory, row 40.
  const int32_t row = bottomUp_ ? height_ - 1 - y : y;
  return bytes_.data() + static_cast<size_t>(row) * stride_ + static_cast<size_t>(x) * bytesPerPixel_;
}

const uint8_t* TestFrame::At(int32_t x, int32_t y) const { return const_cast<TestFrame*>(this)->At(x, y); }

Bgr TestFrame::Get(int32_t x, int32_t y) const {
  const uint8_t* p = At(x, y);
  return {p[0], p[1], p[2]};
}

void TestFrame::Set(int32_t x, int32_t y, Bgr colour) {
  uint8_t* p = At(x, y);
  // A fourth pixel byte is left as it was.
  p[0] = colour.blue;
  p[1] = colour.green;
  p[2] = colour.red;
}

void TestFrame::Fill(Bgr colour) {
  for (int32_t y = 0; y < height_; ++y)
    for (int32_t x = 0; x < width_; ++x) Set(x, y, colour);
}

void TestFrame::FillBytes(uint8_t value) { std::fill(bytes_.begin(), bytes_.end(), value); }

MotionFrame TestFrame::Descriptor() {
  // Points into this frame's own bytes, so the frame must outlive the descriptor.
  return MotionFrame{bytes_.data(), bytes_.size(), width_, height_, stride_, bytesPerPixel_, bottomUp_ ? 1 : 0};
}

}  // namespace vorlane::testing
