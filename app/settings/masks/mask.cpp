/*
 * Keeps a mask's pixel region and brush in step with its stored values. Changing an edge fraction
 * or the picture size runs UpdateRegion, while setting the colour rebuilds the brush; both raise
 * the revision, so a holder of an older number can tell that something was rebuilt.
 */
#include "app/settings/masks/mask.h"

#include "app/settings/masks/colour.h"
#include "app/common/round_to_long.h"

namespace vorlane {

Mask::Mask(const StoredMask& stored) {
  SetEnabled(stored.Enabled);
  SetVisible(stored.Visible);
  SetLeft(stored.Left);
  SetTop(stored.Top);
  SetWidth(stored.Width);
  SetHeight(stored.Height);
  SetTransparent(stored.Transparent);
  SetColour(stored.Colour);
}

void Mask::SetTop(double top) {
  values_.Top = top;
  UpdateRegion();
}

void Mask::SetLeft(double left) {
  values_.Left = left;
  UpdateRegion();
}

void Mask::SetWidth(double width) {
  values_.Width = width;
  UpdateRegion();
}

void Mask::SetHeight(double height) {
  values_.Height = height;
  UpdateRegion();
}

void Mask::SetColour(int32_t colour) {
  values_.Colour = colour;
  brush_ = QBrush(ColourOf(colour), values_.Transparent ? Qt::DiagCrossPattern : Qt::SolidPattern);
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
  // Counting and clearing come before the rounding, so when RoundToLong raises an error the old
  // region is gone and the revision has still moved.
  ++revision_;
  region_ = MaskRegion();
  // Without a picture size the region is empty whatever the fractions hold.
  if (vidWidth_ == 0 || vidHeight_ == 0) return;
  // Right and bottom come from the sums, so neighbouring masks meet without a gap.
  MaskRect rect;
  // At a width of 640, Left 0.25 and Width 0.5 give left 160 and right 480.
  rect.left = RoundToLong(vidWidth_ * values_.Left);
  rect.top = RoundToLong(vidHeight_ * values_.Top);
  rect.right = RoundToLong((values_.Left + values_.Width) * vidWidth_);
  rect.bottom = RoundToLong((values_.Top + values_.Height) * vidHeight_);
  region_ = MaskRegion(rect);
}

}  // namespace vorlane
