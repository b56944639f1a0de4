// A made-up camera scene: a fixed lit background with sensor noise that changes every frame and,
// optionally, a dark box that moves left and right across the middle. Frame n is the same on
// every run for the same scene, so tests and replays can count on what it shows.
#pragma once

#include <cstdint>

#include "app/engine/sources/frame_source.h"
#include "imaging/dib_section.h"

namespace vorlane {

struct SyntheticScene {
  int32_t width = 320;
  int32_t height = 240;
  bool movingBox = false;
  // Largest change of a colour value by noise, either way.
  int32_t noise = 3;
  uint32_t seed = 1;
};

// A rectangle in picture coordinates (y = 0 is the top row); right and bottom exclusive.
struct SceneBox {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class SyntheticFrameSource final : public FrameSource {
 public:
  // The size is limited to what a DIBSection accepts; a refused size makes Connect fail.
  explicit SyntheticFrameSource(SyntheticScene scene);

  const SyntheticScene& Scene() const { return scene_; }
  // Where the box is drawn in frame n (counted from 0 by successful grabs); empty without a box.
  SceneBox BoxInFrame(int64_t frame) const;

  const DIBSection& Picture() const override { return picture_; }

 protected:
  std::string CheckSource() override;
  bool NextFrame() override;

 private:
  void PaintBackground();
  void AddNoise(int64_t frame);
  void PaintBox(int64_t frame);

  SyntheticScene scene_;
  DIBSection background_;
  DIBSection picture_;
  int64_t nextFrame_ = 0;
};

}  // namespace vorlane
