/*
 * Owns the masks and combines them for comparison and for painting. BuildRegion and DrawMasks both
 * pass the picture size to each enabled mask before reading its region, because a mask has no
 * pixels until it knows that size. DrawMasks also keeps the last border outline in border_ and
 * reuses it while its inputs stay equal.
 */
#include "app/settings/masks/masks.h"

#include <QPainter>

#include <string>

#include "app/settings/masks/saved_painter.h"
#include "platform/core/errors.h"

namespace vorlane {

Masks::Masks(std::initializer_list<StoredMask> stored) : Masks(std::vector<StoredMask>(stored)) {}

Masks::Masks(const std::vector<StoredMask>& stored) {
  masks_.reserve(stored.size());
  for (const StoredMask& values : stored) masks_.emplace_back(values);
}

std::vector<StoredMask> Masks::Stored() const {
  std::vector<StoredMask> stored;
  stored.reserve(masks_.size());
  for (const Mask& mask : masks_) stored.push_back(mask.Stored());
  return stored;
}

Mask& Masks::Add(Mask mask) { return masks_.emplace_back(std::move(mask)); }

// Item and Remove call this before they subtract 1 for the vector index, so position 0 never
// becomes index -1.
void Masks::CheckPosition(int32_t position) const {
  if (position < 1 || position > Count()) {
    RaiseError(err::kSubscript, "Mask " + std::to_string(position) + " does not exist (" + std::to_string(Count()) +
                                    " masks)");
  }
}

Mask& Masks::Item(int32_t position) {
  CheckPosition(position);
  return masks_[static_cast<size_t>(position - 1)];
}

const Mask& Masks::Item(int32_t position) const {
  CheckPosition(position);
  return masks_[static_cast<size_t>(position - 1)];
}

void Masks::Remove(int32_t position) {
  CheckPosition(position);
  masks_.erase(masks_.begin() + (position - 1));
}

std::optional<MaskRegion> Masks::BuildRegion(int32_t width, int32_t height) {
  // No value and an empty region differ for the caller: the first means there are no masks, the
  // second that none of them covers a pixel.
  if (masks_.empty()) return std::nullopt;
  MaskRegion region;
  for (Mask& mask : masks_) {
    // A disabled mask is skipped before it is given the size, so its region still belongs to the
    // size it last had.
    if (!mask.Enabled()) continue;
    mask.SetVidWidth(width);
    mask.SetVidHeight(height);
    region.Unite(mask.Region());
  }
  return region;
}

void Masks::DrawMasks(QPainter& painter, int32_t width, int32_t height, const MaskBorderStyle& border) {
  if (masks_.empty()) return;
  const QRect picture(0, 0, width, height);
  MaskRegion framed;
  SavedPainter saved(painter);
  painter.setBackgroundMode(Qt::TransparentMode);
  for (Mask& mask : masks_) {
    if (!mask.Enabled()) continue;
    mask.SetVidWidth(width);
    mask.SetVidHeight(height);
    // A mask whose colour was never set has no brush and is not filled.
    if (mask.Visible() && mask.Brush()) {
      for (const MaskRect& r : mask.Region().Rects()) {
        // The last pixel is one less than the exclusive edge, and the intersection cuts off what
        // lies outside the picture.
        painter.fillRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)) & picture, *mask.Brush());
      }
    }
    // Visible is not asked here, so an enabled but hidden mask still gets its border.
    if (border.enabled) framed.Unite(mask.Region());
  }
  if (border.enabled) {
    // Region equality compares the rectangle lists in order, so the same area made of other
    // rectangles also rebuilds the outline.
    if (!(framed == border_.region && width == border_.width && height == border_.height && border == border_.style)) {
      border_ = {framed, width, height, border, RegionOutline(framed, width, height, border.size, border.colour)};
    }
    painter.drawImage(0, 0, border_.outline);
  }
}

}  // namespace vorlane
