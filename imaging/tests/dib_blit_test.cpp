/*
 * Checks nearest-pixel scaling and rectangle copies between DIBSections by comparing them with
 * results worked out from coordinates. Numbered paints a source in which each pixel states its own
 * column and row, and At reads pixels back with the top row as y = 0, so a wrong shift, flip or
 * clip shows up as a wrong colour. The copies run through PaintPicture, called on the source, and
 * LoadPictureBlt, called on the target. Row padding is marked beforehand where a copy must leave
 * it alone.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "imaging/dib_section.h"
#include "imaging/tests/test_helpers.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {

using testing::MarkPadding;
using testing::PaddingMarked;
using Pixel = std::array<uint8_t, 3>;

// The pixel at picture coordinates (y = 0 is the top row).
Pixel At(const DIBSection& dib, int32_t x, int32_t y) {
  // PointerToPixel counts rows from the bottom, so in an image 4 high the top row y = 0 is row 3.
  // It gives null outside the image, and At reads through it unchecked, so callers must pass
  // coordinates inside.
  const uint8_t* p = dib.PointerToPixel(x, dib.Height() - 1 - y);
  return {p[0], p[1], p[2]};
}

// Every pixel tells where it is: blue = x, green = y, red = 200.
DIBSection Numbered(int32_t width, int32_t height) {
  DIBSection dib;
  EXPECT_TRUE(dib.Create(width, height));
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = dib.PointerToPixel(x, height - 1 - y);
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = 200;
    }
  return dib;
}

TEST(Resample, SameSizeIsAnExactCopy) {
  const DIBSection source = Numbered(5, 4);
  auto copy = source.Resample(5, 4);
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->SizeImage(), source.SizeImage());
  // Bits spans whole rows, so the padding byte after the 15 pixel bytes of each row must match
  // too.
  EXPECT_TRUE(std::equal(source.Bits().begin(), source.Bits().end(), copy->Bits().begin()));
}

TEST(Resample, TakesTheNearestPixelAndLeavesTheSourceAlone) {
  const DIBSection source = Numbered(7, 5);
  const std::vector<uint8_t> before(source.Bits().begin(), source.Bits().end());
  for (auto [width, height] : {std::pair{3, 2}, std::pair{14, 10}, std::pair{1, 1}, std::pair{10, 3}}) {
    auto scaled = source.Resample(width, height);
    ASSERT_TRUE(scaled) << width << " x " << height;
    EXPECT_EQ(scaled->Width(), width);
    EXPECT_EQ(scaled->Height(), height);
    EXPECT_EQ(At(*scaled, 0, 0), At(source, 0, 0));
    // Scaling rounds the source position down. For 3 x 2 the last pixel (2, 1) takes column 2 * 7
    // / 3 = 4 and row 1 * 5 / 2 = 2, not the source's corner (6, 4).
    EXPECT_EQ(At(*scaled, width - 1, height - 1), At(source, (width - 1) * 7 / width, (height - 1) * 5 / height));
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        ASSERT_EQ(At(*scaled, x, y), At(source, x * 7 / width, y * 5 / height)) << x << "," << y;
  }
  EXPECT_TRUE(std::equal(before.begin(), before.end(), source.Bits().begin()));
}

TEST(Resample, GivesNullForAnEmptySourceOrARefusedSize) {
  DIBSection empty;
  EXPECT_EQ(empty.Resample(4, 4), nullptr);
  const DIBSection source = Numbered(4, 4);
  EXPECT_EQ(source.Resample(0, 4), nullptr);
  // The product 65536 * 65536 is 2^32, which wraps to 0 in 32 bits, so a size check in 32-bit
  // arithmetic would let it through.
  EXPECT_EQ(source.Resample(65536, 65536), nullptr);
}

TEST(Blit, MinusOneCopiesTheWholeImage) {
  const DIBSection source = Numbered(5, 3);
  DIBSection target;
  ASSERT_TRUE(target.Create(5, 3));
  MarkPadding(target);
  source.PaintPicture(target, 0, 0, -1, -1, 0, 0, SRCCOPY);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(At(target, x, y), At(source, x, y));
  EXPECT_TRUE(PaddingMarked(target));

  DIBSection loaded;
  ASSERT_TRUE(loaded.Create(5, 3));
  loaded.LoadPictureBlt(source, 0, 0, -1, -1, SRCCOPY);
  // Both sections were cleared by Create, so even the padding bytes have to agree here.
  EXPECT_TRUE(std::equal(source.Bits().begin(), source.Bits().end(), loaded.Bits().begin()));
}

TEST(Blit, RectanglesAreClippedToBothImages) {
  struct Case {
    const char* name;
    int32_t destLeft, destTop, width, height, srcLeft, srcTop;
  };
  const Case cases[] = {
      {"inside", 1, 1, 2, 2, 3, 2},
      {"past the target's right and bottom", 4, 3, 9, 9, 0, 0},
      {"negative target origin", -2, -1, 4, 4, 0, 0},
      {"negative source origin", 0, 0, 4, 4, -3, -2},
      {"source origin past its end", 0, 0, 4, 4, 9, 9},
      {"huge extents", 1, 1, INT32_MAX, INT32_MAX, 1, 1},
      {"extreme origins", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, 0},
  };
  const DIBSection source = Numbered(6, 5);
  for (const Case& c : cases) {
    DIBSection target;
    ASSERT_TRUE(target.Create(5, 4));
    MarkPadding(target);
    source.PaintPicture(target, c.destLeft, c.destTop, c.width, c.height, c.srcLeft, c.srcTop, SRCCOPY);
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 5; ++x) {
        // The sums need 64 bits because the extreme origins would overflow int32_t. For "inside",
        // target pixel (1, 1) comes from source (1 - 1 + 3, 1 - 1 + 2) = (3, 2).
        const int64_t sx = int64_t{x} - c.destLeft + c.srcLeft;
        const int64_t sy = int64_t{y} - c.destTop + c.srcTop;
        // A pixel is copied when it lies in the target rectangle and its origin lies in the 6 x 5
        // source. With "negative target origin" the rectangle ends at x = -2 + 4 = 2 and y = -1 +
        // 4 = 3. With "extreme origins" it ends at -1, so nothing is copied.
        const bool copied = x >= int64_t{c.destLeft} && y >= int64_t{c.destTop} && x < int64_t{c.destLeft} + c.width &&
                            y < int64_t{c.destTop} + c.height && sx >= 0 && sy >= 0 && sx < 6 && sy < 5;
        // Pixels outside the copy keep the black that Create left. No source pixel is black, since
        // red is 200 throughout, so a stray write can't go unnoticed.
        const Pixel expected = copied ? At(source, static_cast<int32_t>(sx), static_cast<int32_t>(sy)) : Pixel{0, 0, 0};
        ASSERT_EQ(At(target, x, y), expected) << c.name << " at " << x << "," << y;
      }
    EXPECT_TRUE(PaddingMarked(target)) << c.name;
  }
}

TEST(Blit, CopiesWithinOneImageAsIfThroughACopy) {
  for (auto [dx, dy] : {std::pair{1, 1}, std::pair{-1, -1}, std::pair{0, 2}, std::pair{2, 0}}) {
    DIBSection dib = Numbered(7, 7);
    const DIBSection original = Numbered(7, 7);
    // Source and target blocks overlap in all four shifts, so one fixed copying order would read
    // pixels it had already overwritten in some of them. For (1, 1) the block at 1..3 moves to
    // 2..4 and shares four pixels with its old place.
    dib.PaintPicture(dib, 1 + dx, 1 + dy, 3, 3, 1, 1, SRCCOPY);
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 3; ++x) ASSERT_EQ(At(dib, 1 + dx + x, 1 + dy + y), At(original, 1 + x, 1 + y));
  }
}

TEST(Blit, OnlyAPlainCopyIsAccepted) {
  const DIBSection source = Numbered(2, 2);
  DIBSection target;
  ASSERT_TRUE(target.Create(2, 2));
  for (int32_t rop : {0x00EE0086 /* SRCPAINT */, 0x008800C6 /* SRCAND */, 0}) {
    EXPECT_EQ(testing::RaisedBy([&] { source.PaintPicture(target, 0, 0, -1, -1, 0, 0, rop); }).number, 5);
    EXPECT_EQ(testing::RaisedBy([&] { target.LoadPictureBlt(source, 0, 0, -1, -1, rop); }).number, 5);
  }
  // The source's pixel here is (0, 0, 200), so black proves that the refused calls copied nothing
  // before raising.
  EXPECT_EQ(At(target, 0, 0), (Pixel{0, 0, 0}));
  DIBSection empty;
  source.PaintPicture(empty, 0, 0);  // nothing to copy into, nothing happens
  target.LoadPictureBlt(empty);
  EXPECT_EQ(At(target, 1, 1), (Pixel{0, 0, 0}));
}

}  // namespace
}  // namespace vorlane
