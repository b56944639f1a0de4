// Rectangle copies and nearest-pixel resampling between sections, in picture coordinates.
#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/dib_section.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {

// Memory row of picture row y (the picture's top row is the last row in memory).
uint8_t* PictureRow(uint8_t* bits, int64_t height, int64_t stride, int64_t y) {
  // With height 4, picture row 0 is memory row 3 and picture row 3 is memory row 0.
  return bits + (height - 1 - y) * stride;
}

// Copies w x h pixels from (sx, sy) of source to (dx, dy) of target, clipped to both.
void CopyRectangle(const DIBSection& source, int64_t sx, int64_t sy, DIBSection& target, int64_t dx, int64_t dy,
                   int64_t w, int64_t h) {
  if (source.IsEmpty() || target.IsEmpty()) return;
  // Moves a negative start to 0 and shifts the other side by the same amount, so pixels stay
  // paired. From -2 to 1 with length 10 becomes from 0 to 3 with length 8. If the target start is
  // still negative after that, the second step moves both again.
  auto clipStart = [](int64_t& from, int64_t& to, int64_t& length) {
    if (from < 0) {
      to -= from;
      length += from;
      from = 0;
    }
    if (to < 0) {
      from -= to;
      length += to;
      to = 0;
    }
  };
  clipStart(sx, dx, w);
  clipStart(sy, dy, h);
  // Both starts are at least 0 by now, so only the far edges are left to limit. A rectangle wholly
  // outside either image ends with a length of 0 or less.
  w = std::min({w, int64_t{source.Width()} - sx, int64_t{target.Width()} - dx});
  h = std::min({h, int64_t{source.Height()} - sy, int64_t{target.Height()} - dy});
  if (w <= 0 || h <= 0) return;

  // The cast only lets PictureRow serve both sides; nothing is written through this pointer.
  auto* from = const_cast<uint8_t*>(source.PointerToBits());
  uint8_t* to = target.PointerToBits();
  const int64_t fromStride = source.BytesPerScanLine();
  const int64_t toStride = target.BytesPerScanLine();
  // Within one image, copy rows in the order that never reads a row already overwritten.
  const bool backwards = &source == &target && dy > sy;
  for (int64_t i = 0; i < h; ++i) {
    // Moving rows 0 to 2 down by one within an image copies 2 to 3 first, then 1 to 2, then 0 to
    // 1.
    const int64_t r = backwards ? h - 1 - i : i;
    // Source and target bytes can overlap when one image is copied sideways within the same row,
    // which memcpy does not allow. Only w * 3 pixel bytes move, so the padding stays as it was.
    std::memmove(PictureRow(to, target.Height(), toStride, dy + r) + dx * 3,
                 PictureRow(from, source.Height(), fromStride, sy + r) + sx * 3, static_cast<size_t>(w * 3));
  }
}

void CheckRasterOperation(int32_t rop) {
  if (rop != SRCCOPY) RaiseError(err::kInvalidCall);
}

}  // namespace

void DIBSection::PaintPicture(DIBSection& target, int32_t destLeft, int32_t destTop, int32_t destWidth,
                              int32_t destHeight, int32_t srcLeft, int32_t srcTop, int32_t rop) const {
  // Checked before the copy, so a wrong rop raises even when an image is empty or the rectangle is
  // clipped away.
  CheckRasterOperation(rop);
  CopyRectangle(*this, srcLeft, srcTop, target, destLeft, destTop, destWidth < 0 ? Width() : destWidth,
                destHeight < 0 ? Height() : destHeight);
}

void DIBSection::LoadPictureBlt(const DIBSection& source, int32_t srcLeft, int32_t srcTop, int32_t srcWidth,
                                int32_t srcHeight, int32_t rop) {
  CheckRasterOperation(rop);
  CopyRectangle(source, srcLeft, srcTop, *this, 0, 0, srcWidth < 0 ? Width() : srcWidth,
                srcHeight < 0 ? Height() : srcHeight);
}

std::unique_ptr<DIBSection> DIBSection::Resample(int32_t newWidth, int32_t newHeight) const {
  if (IsEmpty()) return nullptr;
  auto result = std::make_unique<DIBSection>();
  // Create refuses sizes below 1, so the divisions by newWidth and newHeight below cannot be by
  // zero.
  if (!result->Create(newWidth, newHeight)) return nullptr;
  if (newWidth == Width() && newHeight == Height()) {
    // Equal sizes mean equal strides, so the whole block can be copied at once, padding included.
    std::memcpy(result->PointerToBits(), PointerToBits(), header_.biSizeImage);
    return result;
  }
  std::vector<int64_t> sourceOffset(static_cast<size_t>(newWidth));
  // The division comes before the * 3, so each offset falls on the start of a pixel. From width 5
  // to width 2, x = 1 gives 5 / 2 = 2 and offset 6. As x is below newWidth, the source column
  // stays below Width().
  for (int64_t x = 0; x < newWidth; ++x) sourceOffset[x] = x * Width() / newWidth * 3;
  const int64_t fromStride = BytesPerScanLine();
  const int64_t toStride = result->BytesPerScanLine();
  auto* from = const_cast<uint8_t*>(PointerToBits());
  for (int64_t y = 0; y < newHeight; ++y) {
    const uint8_t* sourceRow = PictureRow(from, Height(), fromStride, y * Height() / newHeight);
    uint8_t* pixel = PictureRow(result->PointerToBits(), newHeight, toStride, y);
    for (const int64_t offset : sourceOffset) {
      std::memcpy(pixel, sourceRow + offset, 3);
      pixel += 3;
    }
  }
  return result;
}

}  // namespace vorlane
