// The ordered collection of motion masks: their union for the motion comparison, and their
// painting with an optional common border.
#pragma once

#include <QImage>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

#include "app/settings/masks/mask.h"
#include "app/settings/masks/mask_border.h"
#include "app/settings/masks/mask_region.h"

class QPainter;

namespace vorlane {

class Masks {
 public:
  Masks() = default;
  // A collection of new masks made from stored values, in order.
  Masks(std::initializer_list<StoredMask> stored);
  explicit Masks(const std::vector<StoredMask>& stored);

  // The stored values of the masks, in order; collections compare by them.
  std::vector<StoredMask> Stored() const;
  bool operator==(const Masks& other) const { return Stored() == other.Stored(); }

  // Appends the mask and returns the stored one (valid until the collection changes).
  Mask& Add(Mask mask);
  // 1-based; a position outside 1..Count raises ComError 9.
  Mask& Item(int32_t position);
  const Mask& Item(int32_t position) const;
  int32_t Count() const { return static_cast<int32_t>(masks_.size()); }
  void Remove(int32_t position);

  std::vector<Mask>::iterator begin() { return masks_.begin(); }
  std::vector<Mask>::iterator end() { return masks_.end(); }
  std::vector<Mask>::const_iterator begin() const { return masks_.begin(); }
  std::vector<Mask>::const_iterator end() const { return masks_.end(); }

  // The union of the enabled masks on a picture of that size: none for an empty collection (the
  // whole frame is compared), an empty region when no mask is enabled.
  std::optional<MaskRegion> BuildRegion(int32_t width, int32_t height);

  // Paints the enabled, visible masks (hatch gaps keep the picture) and, when the border is
  // enabled, one outline of the enabled masks' union inside its edge. The outline is kept until
  // the union, the size or the border style changes.
  void DrawMasks(QPainter& painter, int32_t width, int32_t height, const MaskBorderStyle& border);

 private:
  void CheckPosition(int32_t position) const;

  struct BorderCache {
    MaskRegion region;
    int32_t width = -1;
    int32_t height = -1;
    MaskBorderStyle style;
    QImage outline;
  };

  std::vector<Mask> masks_;
  BorderCache border_;
};

}  // namespace vorlane
