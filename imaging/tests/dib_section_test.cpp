/*
 * Pins down the memory layout and the failure behaviour of DIBSection: 24-bit rows stored bottom
 * first and padded to four bytes, which sizes are refused, and when memory is reused or cleared. A
 * refused Create or CreateFromPackedDIB must leave the object empty, even if it held an image
 * before. For the packed form, Header24 and PackedDIB build a well-formed block in memory, and the
 * damaged cases are made by altering it.
 */
#include "imaging/dib_section.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace vorlane {
namespace {

// Empty means that all three views agree: no image, a null pointer and a span of length zero.
void ExpectEmpty(const DIBSection& dib) {
  EXPECT_TRUE(dib.IsEmpty());
  EXPECT_EQ(dib.PointerToBits(), nullptr);
  EXPECT_TRUE(dib.Bits().empty());
}

TEST(DIBSection, RowsArePaddedToFourBytes) {
  // Widths 1 to 5 need 3, 6, 9, 12 and 15 bytes, rounded up to the next multiple of four. Width 4
  // already fits and gets no padding.
  const int32_t expected[] = {4, 8, 12, 12, 16};
  for (int32_t width = 1; width <= 5; ++width) {
    DIBSection dib;
    ASSERT_TRUE(dib.Create(width, 3));
    EXPECT_EQ(dib.BytesPerScanLine(), expected[width - 1]) << "width " << width;
    EXPECT_EQ(dib.SizeImage(), expected[width - 1] * 3) << "width " << width;
    EXPECT_EQ(dib.Bits().size(), static_cast<size_t>(dib.SizeImage()));
  }
}

TEST(DIBSection, HeaderDescribesABottomUp24BitBitmap) {
  DIBSection dib;
  ASSERT_TRUE(dib.Create(7, 5));
  const BitmapInfoHeader& h = *dib.PointerToBitmapInfo();
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biWidth, 7);
  EXPECT_EQ(h.biHeight, 5);
  EXPECT_EQ(h.biPlanes, 1);
  EXPECT_EQ(h.biBitCount, 24);
  EXPECT_EQ(h.biCompression, 0u);
  // Seven pixels take 21 bytes, padded to 24 a row.
  EXPECT_EQ(h.biSizeImage, 24u * 5);
  EXPECT_EQ(dib.SizeBitmapInfo(), 40);
  EXPECT_EQ(dib.BitCount(), 24);
  EXPECT_EQ(dib.Planes(), 1);
  // The values are joined with OR, so the result is 0 only if each of them is 0.
  EXPECT_EQ(dib.XPPM() | dib.YPPM() | dib.ClrUsed() | dib.ClrImportant(), 0);
  EXPECT_EQ(dib.PointerToBits(), dib.DIBSectionBitsPtr());
  // The bits must start on a 16-byte boundary, which is stricter than the four bytes that rows are
  // padded to.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(dib.PointerToBits()) % 16, 0u);
  for (uint8_t b : dib.Bits()) ASSERT_EQ(b, 0);
}

TEST(DIBSection, PointerToPixelCountsRowsFromTheBottom) {
  DIBSection dib;
  ASSERT_TRUE(dib.Create(5, 4));
  uint8_t* bits = dib.PointerToBits();
  EXPECT_EQ(dib.PointerToPixel(0, 0), bits);
  EXPECT_EQ(dib.PointerToPixel(2, 0), bits + 6);
  EXPECT_EQ(dib.PointerToPixel(0, 3), bits + 3 * 16);
  // Column 4 starts at byte 4 * 3 = 12 of its row, and each row is 16 bytes after the one below it
  // in the picture.
  EXPECT_EQ(dib.PointerToPixel(4, 3), bits + 3 * 16 + 12);
  // The first column or row past the edge gives null rather than an address in the padding or the
  // next row.
  EXPECT_EQ(dib.PointerToPixel(5, 0), nullptr);
  EXPECT_EQ(dib.PointerToPixel(0, 4), nullptr);
  EXPECT_EQ(dib.PointerToPixel(-1, 0), nullptr);
}

TEST(DIBSection, CreateRefusesBadSizesAndLeavesAnEmptyObject) {
  // The sizes include products and row lengths that overflow 32 bits: 65536 * 65536 wraps to 0,
  // and INT32_MAX pixels need three times as many bytes. The limit itself is 8192 * 8192 =
  // 67108864 pixels, which 8193 x 8192 exceeds.
  const std::pair<int32_t, int32_t> sizes[] = {
      {0, 10},      {10, 0}, {-1, 10}, {10, -1}, {65536, 65536}, {INT32_MAX, 1}, {1, INT32_MAX}, {INT32_MAX, INT32_MAX},
      {8193, 8192},  // one row past 64 megapixels
  };
  for (auto [width, height] : sizes) {
    DIBSection dib;
    // The section starts with a valid image, so the test shows that a refusal discards it instead
    // of keeping it.
    ASSERT_TRUE(dib.Create(4, 4));
    EXPECT_FALSE(dib.Create(width, height)) << width << " x " << height;
    ExpectEmpty(dib);
    EXPECT_EQ(dib.Width(), 0);
    EXPECT_EQ(dib.Height(), 0);
    EXPECT_EQ(dib.SizeImage(), 0);
    EXPECT_EQ(dib.BytesPerScanLine(), 0);
  }
}

TEST(DIBSection, CreateAtTheSameSizeKeepsTheAllocationAndClearsIt) {
  DIBSection dib;
  ASSERT_TRUE(dib.Create(6, 3));
  uint8_t* first = dib.PointerToBits();
  std::memset(first, 0xEE, dib.SizeImage());
  ASSERT_TRUE(dib.Create(6, 3));
  // Pointers taken before a Create of the same size stay valid; only the contents are cleared.
  EXPECT_EQ(dib.PointerToBits(), first);
  for (uint8_t b : dib.Bits()) ASSERT_EQ(b, 0);

  std::memset(first, 0xEE, dib.SizeImage());
  ASSERT_TRUE(dib.CreateForOverwrite(6, 3));
  EXPECT_EQ(dib.PointerToBits(), first);
  // CreateForOverwrite leaves the old bytes in place, so its caller has to write every pixel
  // itself.
  EXPECT_EQ(dib.Bits()[0], 0xEE);

  // The pixel count stays 18, but the padded size grows from 20 * 3 = 60 to 12 * 6 = 72 bytes, so
  // reuse can't be decided from the pixel count.
  ASSERT_TRUE(dib.Create(3, 6));
  EXPECT_EQ(dib.Width(), 3);
  for (uint8_t b : dib.Bits()) ASSERT_EQ(b, 0);
}

TEST(DIBSection, ClearUpEmptiesAndIsHarmlessTwice) {
  DIBSection dib;
  dib.ClearUp();
  ExpectEmpty(dib);
  ASSERT_TRUE(dib.Create(3, 2));
  dib.ClearUp();
  dib.ClearUp();
  ExpectEmpty(dib);
  EXPECT_EQ(dib.PointerToPixel(0, 0), nullptr);
  // A cleared section can be used again.
  EXPECT_TRUE(dib.Create(3, 2));
}

TEST(DIBSection, RandomiseBitsNeverWritesThePadding) {
  for (bool gray : {true, false}) {
    DIBSection dib;
    ASSERT_TRUE(dib.Create(5, 9));  // 15 pixel bytes and 1 padding byte a row
    for (int32_t row = 0; row < 9; ++row) dib.PointerToBits()[row * 16 + 15] = 0xA5;
    dib.RandomiseBits(gray);
    bool varied = false;
    for (int32_t row = 0; row < 9; ++row) {
      EXPECT_EQ(dib.PointerToBits()[row * 16 + 15], 0xA5) << "row " << row;
      for (int32_t column = 0; column < 5; ++column) {
        const uint8_t* p = dib.PointerToPixel(column, row);
        if (gray) {
          // Grey noise has three equal channels, whereas coloured noise leaves blue at 0.
          EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]);
        } else {
          EXPECT_EQ(p[0], 0);
        }
        // Green is compared with that of the first pixel, as it is filled in both modes. Without
        // this check a method that wrote nothing would pass.
        varied = varied || p[1] != dib.PointerToPixel(0, 0)[1];
      }
    }
    EXPECT_TRUE(varied);
  }
  DIBSection empty;
  empty.RandomiseBits(true);
  ExpectEmpty(empty);
}

// A packed DIB: the header, `colours` palette entries, then the rows.
std::vector<uint8_t> PackedDIB(BitmapInfoHeader header, uint32_t headerSize = 40, uint32_t colours = 0) {
  // Width 5 gives (15 + 3) & ~3 = 16 bytes a row, so 5 x 3 needs 48. A height of zero or less
  // counts as no rows, since a negative one would turn into a huge size_t.
  const size_t rows = static_cast<size_t>((header.biWidth * 3 + 3) & ~3) * (header.biHeight > 0 ? header.biHeight : 0);
  std::vector<uint8_t> bytes(headerSize + colours * 4 + rows);
  // The two parameters replace whatever the caller's header holds in these fields, so the header
  // always matches the layout of the block.
  header.biSize = headerSize;
  header.biClrUsed = colours;
  // Only the basic header is copied; the rest of a larger one, as well as the palette, stays zero.
  std::memcpy(bytes.data(), &header, sizeof header);
  for (size_t i = headerSize + colours * 4; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  return bytes;
}

BitmapInfoHeader Header24(int32_t width, int32_t height) {
  BitmapInfoHeader h;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = 24;
  // A distinctive value, so that the test can see the resolution being carried over into the
  // section.
  h.biXPelsPerMeter = 2835;
  return h;
}

TEST(DIBSection, CreateFromPackedDIBTakesThePixelsBehindTheHeader) {
  struct Case {
    const char* name;
    uint32_t headerSize;
    uint32_t colours;
  };
  for (const Case& c : {Case{"plain", 40, 0}, Case{"larger header", 124, 0}, Case{"colour table", 40, 2}}) {
    const auto packed = PackedDIB(Header24(5, 3), c.headerSize, c.colours);
    DIBSection dib;
    ASSERT_TRUE(dib.CreateFromPackedDIB(packed.data(), packed.size())) << c.name;
    EXPECT_EQ(dib.Width(), 5);
    EXPECT_EQ(dib.Height(), 3);
    EXPECT_EQ(dib.XPPM(), 2835);
    // The section writes its own 40-byte header even when the source had one of 124 bytes.
    EXPECT_EQ(dib.SizeInfoHeader(), 40);
    // The pixels start at byte 40, 124 and 40 + 2 * 4 = 48 in the three cases. All 48 bytes are
    // compared, padding included.
    EXPECT_EQ(0, std::memcmp(dib.PointerToBits(), packed.data() + c.headerSize + c.colours * 4, 48)) << c.name;
  }
}

TEST(DIBSection, CreateFromPackedDIBRefusesDamagedHeaders) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // Builds a good 5 x 3 block of 88 bytes and then overwrites only its header, so the header
  // disagrees with data that is itself intact. A change that leaves biSize at 0 gets the normal
  // 40.
  auto with = [](auto change) {
    BitmapInfoHeader h = Header24(5, 3);
    change(h);
    auto bytes = PackedDIB(Header24(5, 3));
    const uint32_t size = h.biSize ? h.biSize : 40;
    h.biSize = size;
    std::memcpy(bytes.data(), &h, sizeof h);
    return bytes;
  };
  auto good = PackedDIB(Header24(5, 3));
  auto shortByOne = good;
  shortByOne.pop_back();
  std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 39);
  // Several cases aim at overflow. In 32 bits, 0xFFFFFFFF colours * 4 wraps to -4 and a header of
  // 0xFFFFFFF0 bytes plus 48 of rows wraps to 32, so both would seem to fit in 88 bytes. Height 4
  // needs 64 bytes of rows where 48 exist.
  const Case cases[] = {
      {"biSize 39", with([](BitmapInfoHeader& h) { h.biSize = 39; })},
      {"32 bits", with([](BitmapInfoHeader& h) { h.biBitCount = 32; })},
      {"8 bits", with([](BitmapInfoHeader& h) { h.biBitCount = 8; })},
      {"compressed", with([](BitmapInfoHeader& h) { h.biCompression = 1; })},
      {"zero width", with([](BitmapInfoHeader& h) { h.biWidth = 0; })},
      {"top-down", with([](BitmapInfoHeader& h) { h.biHeight = -3; })},
      {"huge", with([](BitmapInfoHeader& h) { h.biWidth = h.biHeight = 65535; })},
      {"taller than the data", with([](BitmapInfoHeader& h) { h.biHeight = 4; })},
      {"colour table past the end", with([](BitmapInfoHeader& h) { h.biClrUsed = 0xFFFFFFFF; })},
      {"header past the end", with([](BitmapInfoHeader& h) { h.biSize = 0xFFFFFFF0; })},
      {"rows cut short", shortByOne},
      {"partial header", headerOnly},
  };
  for (const Case& c : cases) {
    DIBSection dib;
    ASSERT_TRUE(dib.Create(2, 2));
    EXPECT_FALSE(dib.CreateFromPackedDIB(c.bytes.data(), c.bytes.size())) << c.name;
    ExpectEmpty(dib);
  }
  DIBSection dib;
  // A null pointer must be refused even though the size given would hold a header.
  EXPECT_FALSE(dib.CreateFromPackedDIB(nullptr, 100));
}

}  // namespace
}  // namespace vorlane
