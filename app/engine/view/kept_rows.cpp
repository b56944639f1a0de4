/*
 * Copies a band of picture rows byte for byte, together with the picture's size, so that the same
 * band can later be restored in one copy.
 */
#include "app/engine/view/kept_rows.h"

#include <algorithm>
#include <cstring>

#include "imaging/dib_section.h"

namespace vorlane {

void KeptRows::Keep(const DIBSection& picture, int32_t first, int32_t count) {
  Clear();
  if (picture.IsEmpty()) return;
  width_ = picture.Width();
  height_ = picture.Height();
  // The start is clamped first because the room left for the count depends on it: rows 90 to 109
  // of a 100-row picture become 90 to 99.
  first_ = std::clamp(first, 0, height_);
  count_ = std::clamp(count, 0, height_ - first_);
  const size_t line = static_cast<size_t>(picture.BytesPerScanLine());
  const uint8_t* from = picture.PointerToBits() + static_cast<size_t>(first_) * line;
  bytes_.assign(from, from + static_cast<size_t>(count_) * line);
}

void KeptRows::KeepAll(const DIBSection& picture) { Keep(picture, 0, picture.Height()); }

void KeptRows::Clear() {
  width_ = height_ = first_ = count_ = 0;
  bytes_.clear();
}

bool KeptRows::PutBack(DIBSection& picture) const {
  // Tested before the size, so having nothing kept counts as success for any picture.
  if (count_ == 0) return true;
  if (picture.IsEmpty() || picture.Width() != width_ || picture.Height() != height_) return false;
  std::memcpy(picture.PointerToBits() + static_cast<size_t>(first_) * picture.BytesPerScanLine(), bytes_.data(),
                bytes_.size());
  return true;
}

}  // namespace vorlane
