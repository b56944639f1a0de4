/*
 * Works out one motion call pixel by pixel. Each unmasked block is reduced to one byte a pixel and
 * compared with the bytes that the last call left in the state, which are replaced on the way. The
 * counts of noisy and moving blocks then decide the threshold for the next call, so calls on
 * successive frames must share one state.
 */
#include "motion_model.h"

#include <cstdlib>

namespace vorlane::testing {
namespace {

// Edges are half-open: a rectangle ending at x = 4 does not touch a block starting there. An empty
// or inverted rectangle touches nothing.
bool Overlaps(const MotionRect& r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const bool empty = r.right <= r.left || r.bottom <= r.top;
  return !empty && r.left < right && left < r.right && r.top < bottom && top < r.bottom;
}

}  // namespace

int32_t ModelMotion(TestFrame& frame, int32_t blockSize, int32_t stepSize, int32_t markColour, int32_t mapFlag,
                    const std::vector<MotionRect>& region, ModelState& state) {
  const int32_t width = frame.Width();
  const int32_t height = frame.Height();
  // The frame as 32-bit pixels, top row first.
  std::vector<uint32_t> pixels;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const Bgr p = frame.Get(x, y);
      pixels.push_back(uint32_t{p.blue} | uint32_t{p.green} << 8 | uint32_t{p.red} << 16);
    }
  }
  const int32_t t = state.threshold;
  // For 4 x 4 blocks the limits are 4 and 9: 2 or 3 changed pixels are noise, 10 or more are
  // motion.
  const int32_t noiseLimit = blockSize * blockSize / 4;
  const int32_t movingLimit = blockSize * blockSize / 2 + 1;
  if (width < blockSize || height < blockSize) return 0;

  // Advances only over examined blocks, so masked ones leave no gap in the stored values, whereas
  // k counts every grid position.
  size_t next = 0;
  int32_t k = 0;
  int32_t examined = 0;
  int32_t noise = 0;
  int32_t moving = 0;
  bool allIdentical = true;
  for (int32_t y = 0; y < height - stepSize; y += stepSize) {
    for (int32_t x = 0; x < width - stepSize; x += stepSize, ++k) {
      bool masked = false;
      for (const MotionRect& r : region) masked = masked || Overlaps(r, x, y, x + blockSize, y + blockSize);
      if (masked) continue;
      ++examined;
      int32_t changed = 0;
      for (int32_t py = y; py < y + blockSize; ++py) {
        for (int32_t px = x; px < x + blockSize; ++px) {
          const uint32_t p = pixels[static_cast<size_t>(py) * width + px];
          const int32_t blue = p & 0xFF;
          const int32_t green = (p >> 8) & 0xFF;
          const int32_t red = (p >> 16) & 0xFF;
          // Five bits of green, two of blue and one of red: green 0x47, blue 0x80 and red 0x7F
          // give 0x40 | 0x04 | 0 = 0x44.
          const int32_t v = (green & 0xF8) | ((blue >> 6) << 1) | (red >> 7);
          const int32_t old = state.previous.at(next);
          state.previous.at(next++) = static_cast<uint8_t>(v);
          if (std::abs(v - old) >= t) ++changed;
          if (v != old) allIdentical = false;
        }
      }
      if (changed > 1 && changed < noiseLimit) ++noise;
      if (changed > movingLimit) {
        ++moving;
        if (markColour >= 0) {
          frame.Set(x, y, Bgr{static_cast<uint8_t>(markColour >> 16), static_cast<uint8_t>(markColour >> 8),
                              static_cast<uint8_t>(markColour)});
        }
        if (mapFlag == 1) ++state.counters.at(static_cast<size_t>(k));
        state.sumX += x;
        state.sumY += y;
      }
    }
  }
  state.checked = examined;
  if (allIdentical) return moving;
  // At most one of these three applies, and 20 to 50 noisy blocks leave the threshold as it is.
  if (noise < 20 && moving == 0 && t > 3) state.threshold = t - 1;
  if (noise < 20 && moving > 0) state.threshold = t + 1;
  if (noise > 50) state.threshold = t + 1;
  return moving;
}

}  // namespace vorlane::testing
