// One motion mask: a rectangle of the picture stored as fractions of the frame, in which motion is
// ignored, with the pixel region and the brush derived from it.
#pragma once

#include <QBrush>

#include <cstdint>
#include <optional>

#include "app/engine/mask_region.h"

namespace vorlane {

class Mask {
 public:
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }

  // Fractions of the frame. Each let rebuilds the region, which raises ComError 6 (and is left
  // empty) when an edge falls outside the 32-bit range.
  double Top() const { return top_; }
  void SetTop(double top);
  double Left() const { return left_; }
  void SetLeft(double left);
  double Width() const { return width_; }
  void SetWidth(double width);
  double Height() const { return height_; }
  void SetHeight(double height);

  // Stored only: the brush keeps its style until the next SetColour, so set this first.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent) { transparent_ = transparent; }
  // 0x00BBGGRR. Rebuilds the brush: a diagonal cross-hatch when Transparent, else solid.
  int32_t Colour() const { return colour_; }
  void SetColour(int32_t colour);

  // Pixel size of the picture the region is built for; an equal value keeps the region.
  int32_t VidWidth() const { return vidWidth_; }
  void SetVidWidth(int32_t width);
  int32_t VidHeight() const { return vidHeight_; }
  void SetVidHeight(int32_t height);

  const MaskRegion& Region() const { return region_; }
  // None until the colour is first set.
  const std::optional<QBrush>& Brush() const { return brush_; }
  // Changes whenever the region or the brush is rebuilt.
  uint64_t Revision() const { return revision_; }

 private:
  void UpdateRegion();

  bool enabled_ = false;
  bool visible_ = false;
  double top_ = 0;
  double left_ = 0;
  double width_ = 0;
  double height_ = 0;
  bool transparent_ = false;
  int32_t colour_ = 0;
  int32_t vidWidth_ = 0;
  int32_t vidHeight_ = 0;
  MaskRegion region_;
  std::optional<QBrush> brush_;
  uint64_t revision_ = 0;
};

}  // namespace vorlane
