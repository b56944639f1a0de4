// Frames for the tests: a buffer of exactly the stated length and pixel access by (x, y) from the top.
#pragma once

#include <cstdint>
#include <vector>

#include "vorlane/motion.h"

namespace vorlane::testing {

struct Bgr {
  uint8_t blue = 0;
  uint8_t green = 0;
  uint8_t red = 0;
};

class TestFrame {
 public:
  // stride 0: 4 bytes a pixel unpadded, or 3 bytes a pixel padded to a multiple of 4 (a DIB).
  // tightLastRow: the buffer ends with the last memory row's pixels, without its padding.
  TestFrame(int32_t width, int32_t height, int32_t bytesPerPixel = 3, bool bottomUp = false, int32_t stride = 0,
            bool tightLastRow = false);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t BytesPerPixel() const { return bytesPerPixel_; }
  bool BottomUp() const { return bottomUp_; }
  int32_t Stride() const { return stride_; }

  uint8_t* At(int32_t x, int32_t y);
  const uint8_t* At(int32_t x, int32_t y) const;
  Bgr Get(int32_t x, int32_t y) const;
  void Set(int32_t x, int32_t y, Bgr colour);
  void Fill(Bgr colour);
  // Fills every byte, row padding and a fourth pixel byte included.
  void FillBytes(uint8_t value);

  std::vector<uint8_t>& Bytes() { return bytes_; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  MotionFrame Descriptor();

 private:
  int32_t width_;
  int32_t height_;
  int32_t bytesPerPixel_;
  bool bottomUp_;
  int32_t stride_;
  std::vector<uint8_t> bytes_;
};

}  // namespace vorlane::testing
