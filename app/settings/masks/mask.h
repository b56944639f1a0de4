// One motion mask: a rectangle of the picture stored as fractions of the frame, in which motion is
// ignored, with the pixel region and the brush derived from it.
#pragma once

#include <QBrush>

#include <cstdint>
#include <optional>

#include "app/settings/masks/mask_region.h"

namespace vorlane {

// The values of a mask that profiles and the remote-settings file store.
struct StoredMask {
  bool Enabled = false;
  bool Visible = false;
  double Left = 0;
  double Top = 0;
  double Width = 0;
  double Height = 0;
  bool Transparent = false;
  int32_t Colour = 0;

  bool operator==(const StoredMask&) const = default;
};

class Mask {
 public:
  Mask() = default;
  // Sets the values as a reader does, Transparent before Colour.
  explicit Mask(const StoredMask& stored);
  StoredMask Stored() const { return values_; }

  bool Enabled() const { return values_.Enabled; }
  void SetEnabled(bool enabled) { values_.Enabled = enabled; }
  bool Visible() const { return values_.Visible; }
  void SetVisible(bool visible) { values_.Visible = visible; }

  // Fractions of the frame. Each let rebuilds the region, which raises ComError 6 (and is left
  // empty) when an edge falls outside the 32-bit range; without a picture size it stays empty.
  double Top() const { return values_.Top; }
  void SetTop(double top);
  double Left() const { return values_.Left; }
  void SetLeft(double left);
  double Width() const { return values_.Width; }
  void SetWidth(double width);
  double Height() const { return values_.Height; }
  void SetHeight(double height);

  // Stored only: the brush keeps its style until the next SetColour, so set this first.
  bool Transparent() const { return values_.Transparent; }
  void SetTransparent(bool transparent) { values_.Transparent = transparent; }
  // 0x00BBGGRR. Rebuilds the brush: a diagonal cross-hatch when Transparent, else solid.
  int32_t Colour() const { return values_.Colour; }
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

  StoredMask values_;
  int32_t vidWidth_ = 0;
  int32_t vidHeight_ = 0;
  MaskRegion region_;
  std::optional<QBrush> brush_;
  uint64_t revision_ = 0;
};

}  // namespace vorlane
