/*
 * Keeps a mask's pixel region and brush in step with the fractions, picture size and colour it is
 * given. The geometry setters store one value and run UpdateRegion, which works out all four edges
 * again from the current values. SetColour touches only the brush, but both paths advance the same
 * revision.
 */
#include "app/engine/mask.h"

#include "app/engine/colour.h"
#include "app/engine/round_to_long.h"

namespace vorlane {

void Mask::SetTop(double top) {
  top_ = top;
  UpdateRegion();
}

void Mask::SetLeft(double left) {
  left_ = left;
  UpdateRegion();
}

void Mask::SetWidth(double width) {
  width_ = width;
  UpdateRegion();
}

void Mask::SetHeight(double height) {
  height_ = height;
  UpdateRegion();
}

void Mask::SetColour(int32_t colour) {
  colour_ = colour;
  brush_ = QBrush(ColourOf(colour), transparent_ ? Qt::DiagCrossPattern : Qt::SolidPattern);
  ++revision_;
}

void Mask::SetVidWidth(int32_t width) {
  if (width == vidWidth_) return;
  vidWidth_ = width;
  UpdateRegion();
}

void Mask::SetVidHeight(int32_t height) {
  if (height == vidHeight_) return;
  vidHeight_ = height;
  UpdateRegion();
}

void Mask::UpdateRegion() {
  ++revision_;
  region_ = MaskRegion();
  // Right and bottom come from the sums, so neighbouring masks meet without a gap.
  PixelRect rect;
  // For a picture 640 wide, left 0.25 and width 0.5 give 160 here and (0.25 + 0.5) * 640 = 480 for
  // the right edge.
  rect.left = RoundToLong(vidWidth_ * left_);
  rect.top = RoundToLong(vidHeight_ * top_);
  rect.right = RoundToLong((left_ + width_) * vidWidth_);
  rect.bottom = RoundToLong((top_ + height_) * vidHeight_);
  region_ = MaskRegion(rect);
}

}  // namespace vorlane
