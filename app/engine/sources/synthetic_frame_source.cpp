/*
 * Paints a fixed background on connect, then builds each frame by copying it and adding noise and
 * the box. Noise and box position depend only on the scene and the frame number, which restarts at
 * 0 on connect. Frames can therefore be repeated exactly, and BoxInFrame tells a caller where the
 * box is without a grab.
 */
#include "app/engine/sources/synthetic_frame_source.h"

#include <algorithm>
#include <cstring>

namespace vorlane {
namespace {

// The box colour: far darker than any background value, so it shows as motion wherever it moves.
constexpr uint8_t kBoxBlue = 30, kBoxGreen = 25, kBoxRed = 20;

uint8_t Clamp(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// splitmix32: a small, fast generator whose stream depends only on its seed.
class Noise {
 public:
  // Folds both halves into the 32-bit state. For frame numbers below 2^32 the state is the scene's
  // seed XOR the frame, so seed 1 at frame 0 equals seed 0 at frame 1.
  explicit Noise(uint64_t seed) : state_(static_cast<uint32_t>(seed ^ (seed >> 32))) {}
  uint32_t Next() {
    uint32_t z = (state_ += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
  }

 private:
  uint32_t state_;
};

}  // namespace

SyntheticFrameSource::SyntheticFrameSource(SyntheticScene scene) : scene_(scene) {
  // A value of 0 or more keeps the noise span in AddNoise at 1 or above.
  scene_.noise = std::clamp(scene_.noise, 0, 64);
}

SceneBox SyntheticFrameSource::BoxInFrame(int64_t frame) const {
  if (!scene_.movingBox) return {};
  // The lower limits of 1 keep the box moving and the modulo below from dividing by zero in tiny
  // scenes. At 320 x 240 the side is 60, the travel 260 and the speed 10; frame 30 gives step 300,
  // past 260, so left is 520 - 300 = 220.
  const int32_t side = std::max(1, scene_.height / 4);
  const int32_t travel = std::max(1, scene_.width - side);
  const int32_t speed = std::max(1, scene_.width / 32);
  // Back and forth: the position runs 0..travel, then back down.
  const int64_t step = (frame * speed) % (2 * int64_t{travel});
  const auto left = static_cast<int32_t>(step <= travel ? step : 2 * int64_t{travel} - step);
  const int32_t top = (scene_.height - side) / 2;
  return {left, top, std::min(scene_.width, left + side), std::min(scene_.height, top + side)};
}

std::string SyntheticFrameSource::CheckSource() {
  nextFrame_ = 0;
  // The scene's size never changes after construction, so a reconnect reuses the buffer and only
  // repaints it.
  if (background_.IsEmpty() && !background_.Create(scene_.width, scene_.height)) {
    return "The synthetic scene size " + std::to_string(scene_.width) + " x " + std::to_string(scene_.height) +
           " is not supported";
  }
  PaintBackground();
  return "";
}

bool SyntheticFrameSource::NextFrame() {
  if (!picture_.CreateForOverwrite(scene_.width, scene_.height)) return Fail("Out of memory for the scene");
  // One block copy works because both pictures were created with the same size.
  std::memcpy(picture_.PointerToBits(), background_.PointerToBits(), background_.Bits().size());
  // Noise goes on before the box, so the box keeps its exact colour.
  AddNoise(nextFrame_);
  PaintBox(nextFrame_);
  ++nextFrame_;
  return true;
}

void SyntheticFrameSource::PaintBackground() {
  const int32_t w = scene_.width, h = scene_.height;
  for (int32_t y = 0; y < h; ++y) {
    // Picture rows are stored bottom-up: at height 240, y = 0 is stored row 239.
    uint8_t* p = background_.PointerToPixel(0, h - 1 - y);
    for (int32_t x = 0; x < w; ++x, p += 3) {
      // A wall lit from the left, a lighter window and a darker cupboard.
      int32_t blue = 90 + 50 * (w - x) / w, green = 100 + 40 * y / h, red = 120 + 30 * (w - x) / w;
      // At 320 x 240 the window covers x 201 to 279 and y 25 to 95.
      if (x > w * 5 / 8 && x < w * 7 / 8 && y > h / 10 && y < h * 4 / 10) blue += 60, green += 60, red += 50;
      if (x > w / 16 && x < w / 4 && y > h * 6 / 10) blue -= 40, green -= 45, red -= 30;
      p[0] = Clamp(blue), p[1] = Clamp(green), p[2] = Clamp(red);
    }
  }
}

void SyntheticFrameSource::AddNoise(int64_t frame) {
  if (scene_.noise == 0) return;
  Noise noise((uint64_t{scene_.seed} << 32) ^ static_cast<uint64_t>(frame));
  // Noise 3 gives a span of 7: the remainder 0 to 6, less 3, is a change of -3 to 3.
  const auto span = static_cast<uint32_t>(2 * scene_.noise + 1);
  const int32_t rowBytes = scene_.width * 3;
  for (int32_t row = 0; row < scene_.height; ++row) {
    uint8_t* p = picture_.PointerToPixel(0, row);
    for (int32_t i = 0; i < rowBytes; ++i) {
      p[i] = Clamp(p[i] + static_cast<int32_t>(noise.Next() % span) - scene_.noise);
    }
  }
}

void SyntheticFrameSource::PaintBox(int64_t frame) {
  const SceneBox box = BoxInFrame(frame);
  // Without a box the rectangle is all zero and the loop body never runs.
  for (int32_t y = box.top; y < box.bottom; ++y) {
    uint8_t* p = picture_.PointerToPixel(box.left, scene_.height - 1 - y);
    for (int32_t x = box.left; x < box.right; ++x, p += 3) p[0] = kBoxBlue, p[1] = kBoxGreen, p[2] = kBoxRed;
  }
}

}  // namespace vorlane
