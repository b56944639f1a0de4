/*
 * Checks the GIF encoder from three sides: exact bytes, the pixels Qt's own decoder gets back, and
 * the error numbers for refused input. The encoding tests fill a GifImage with palette indices,
 * pass it with a palette to EncodeGif and inspect the result. The drawing tests stay on the index
 * pixels and never encode. Palette colours hold red in the low byte, so 0x0000FF is red.
 */
#include "imaging/gif.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <random>

#include "imaging/tests/qt_app.h"
#include "imaging/tests/test_helpers.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {

// 13 bytes of signature and screen descriptor, 128 * 3 = 384 of palette, 10 of image descriptor
// and 1 for the code size: 13 + 384 + 10 + 1 = 408.
constexpr size_t kImageData = 408;  // first sub-block's size byte

TEST(Gif, OnePixelFileByteForByte) {
  GifImage image(1, 1);
  const uint32_t colour = 0x11 + 256 * 0x22 + 65536 * 0x33;
  const Bytes gif = EncodeGif(image, std::vector<uint32_t>{colour});

  // The low three bits of 0xC6 are 6, which announces 2^(6 + 1) = 128 palette entries, so the
  // table keeps that length even for one colour.
  Bytes expected = {'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0xC6, 0, 0, 0x11, 0x22, 0x33};
  for (int i = 1; i < 128; ++i) expected.insert(expected.end(), {255, 255, 255});
  // After the image descriptor, code size 7 makes each code 8 bits, one whole byte: a sub-block of
  // 3 holds clear (128), pixel 0 and end (129), then come the terminator 0 and the trailer 59.
  expected.insert(expected.end(), {44, 0, 0, 0, 0, 1, 0, 1, 0, 0, 7, 3, 128, 0, 129, 0, 59});
  ASSERT_EQ(expected.size(), 414u);
  EXPECT_EQ(gif, expected);
}

// Frequent clear codes keep the decoder's table too small to need 9-bit codes, so a pixel stays
// one byte. A full sub-block has 8 clear codes and 255 - 8 = 247 pixels, hence the two widths
// tried.
TEST(Gif, SubBlocksHoldAClearCodeBeforeEvery31Pixels) {
  for (int32_t pixels : {247, 248}) {
    GifImage image(pixels, 1, 5);
    const Bytes gif = EncodeGif(image, {});
    ASSERT_EQ(gif[kImageData], 255);
    for (size_t position = 1; position <= 255; ++position)
      ASSERT_EQ(gif[kImageData + position], position % 32 == 1 ? 128 : 5) << "position " << position;
    // Skips the size byte and its 255 data bytes. With 247 pixels only the end code is left; pixel
    // 248 gets a new clear code although just 30 pixels followed the last one, because the count
    // restarts with the sub-block.
    const Bytes rest(gif.begin() + kImageData + 256, gif.end());
    if (pixels == 247) {
      EXPECT_EQ(rest, (Bytes{1, 129, 0, 59}));
    } else {
      EXPECT_EQ(rest, (Bytes{3, 128, 5, 129, 0, 59}));
    }
  }
}

TEST(Gif, DecodesToThePaletteColours) {
  std::mt19937 random(7);
  std::vector<uint32_t> palette(128);
  for (auto& colour : palette) colour = random() & 0xFFFFFF;
  // 247 and 248 sit on either side of the sub-block boundary; 100 x 37 runs over many sub-blocks
  // and rows.
  for (auto [width, height] : {std::pair{1, 1}, std::pair{247, 1}, std::pair{248, 1}, std::pair{100, 37}}) {
    GifImage image(width, height);
    for (auto& index : image.pixels) index = static_cast<uint8_t>(random() % 128);
    const Bytes gif = EncodeGif(image, palette);
    const QImage decoded = QImage::fromData(QByteArray(reinterpret_cast<const char*>(gif.data()), gif.size()), "GIF");
    ASSERT_FALSE(decoded.isNull()) << width << " x " << height;
    ASSERT_EQ(decoded.width(), width);
    ASSERT_EQ(decoded.height(), height);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t colour = palette[image.At(x, y)];
        ASSERT_EQ(decoded.pixelColor(x, y), QColor(colour & 0xFF, (colour >> 8) & 0xFF, colour >> 16))
            << x << "," << y << " of " << width << " x " << height;
      }
  }
}

TEST(Gif, ShortPalettesAreFilledWithWhite) {
  GifImage image(3, 1);
  image.pixels = {0, 1, 2};
  const Bytes gif = EncodeGif(image, std::vector<uint32_t>{0x0000FF, 0x00FF00});
  const QImage decoded = QImage::fromData(QByteArray(reinterpret_cast<const char*>(gif.data()), gif.size()), "GIF");
  EXPECT_EQ(decoded.pixelColor(0, 0), QColor(255, 0, 0));
  EXPECT_EQ(decoded.pixelColor(1, 0), QColor(0, 255, 0));
  EXPECT_EQ(decoded.pixelColor(2, 0), QColor(255, 255, 255));
}

// Each case breaks one limit and must raise error 5. An empty palette is valid in itself, so it is
// not what gets these images refused.
TEST(Gif, RefusesWhatTheFormatCannotCarry) {
  GifImage index128(4, 4);
  index128.At(3, 2) = 128;
  GifImage index255(2, 2, 255);
  GifImage mismatched(4, 4);
  // Leaves 15 pixels for a 4 x 4 image.
  mismatched.pixels.pop_back();
  const std::vector<uint32_t> tooMany(129, 0);
  struct Case {
    const char* name;
    GifImage image;
    std::vector<uint32_t> palette;
  };
  const Case cases[] = {
      {"index 128", index128, {}},
      {"index 255", index255, {}},
      {"129 colours", GifImage(2, 2), tooMany},
      {"empty", GifImage(), {}},
      {"width 32768", GifImage(32768, 1), {}},
      {"height 32768", GifImage(1, 32768), {}},
      {"pixel count", mismatched, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(testing::RaisedBy([&] { EncodeGif(c.image, c.palette); }).number, 5) << c.name;
  // The largest width together with a full palette must pass, which fixes the limits at exactly
  // 32767 and 128.
  EXPECT_NO_THROW(EncodeGif(GifImage(32767, 1), std::vector<uint32_t>(128, 0)));
}

// The image as rows of '.' and 'X' (index 0 and anything else).
std::vector<std::string> Rows(const GifImage& image) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < image.height; ++y) {
    std::string row;
    for (int32_t x = 0; x < image.width; ++x) row += image.At(x, y) ? 'X' : '.';
    rows.push_back(row);
  }
  return rows;
}

TEST(Gif, DrawsTheFourGlyphs) {
  const std::pair<const char*, std::vector<std::string>> glyphs[] = {
      {"0", {".....", "..X..", ".X.X.", ".X.X.", ".X.X.", "..X..", "....."}},
      {"1", {".....", "..X..", ".XX..", "..X..", "..X..", "..X..", "....."}},
      {"8", {".....", "..X..", ".X.X.", "..X..", ".X.X.", "..X..", "....."}},
      {"9", {".....", "..X..", ".X.X.", ".XXX.", "...X.", "..X..", "....."}},
  };
  for (const auto& [digit, expected] : glyphs) {
    GifImage image(5, 7);
    DrawDigit(image, digit, 2, 3, 9);
    EXPECT_EQ(Rows(image), expected) << digit;
    // Rows shows only zero or not zero, so the colour itself is checked at the top cell, which all
    // four glyphs mark.
    EXPECT_EQ(image.At(2, 1), 9);
  }
  GifImage image(5, 7, 4);
  DrawDigit(image, "8", 2, 3, 1);
  EXPECT_EQ(image.At(2, 2), 4);  // unmarked cells keep what was there
}

TEST(Gif, OtherTextsDrawNothing) {
  for (const char* text : {"5", "", "10", "a", "08"}) {
    GifImage image(5, 7);
    DrawDigit(image, text, 2, 3, 9);
    EXPECT_EQ(image.pixels, GifImage(5, 7).pixels) << text;
    // Centred on the corner, a known glyph would reach column -1 and raise.
    DrawDigit(image, text, 0, 0, 9);  // nothing to draw, so nothing is out of bounds
  }
}

// The whole glyph must be checked before the first pixel is set: "0" at 0,3 has its top cell
// inside the image, yet nothing may be drawn. The INT32 extremes would overflow if the cell
// offsets were added in 32 bits.
TEST(Gif, GlyphsAcrossTheEdgeRaiseAndDrawNothing) {
  const std::tuple<const char*, int32_t, int32_t> cases[] = {
      {"0", 0, 3}, {"0", 4, 3}, {"8", 2, 1}, {"9", 2, 5}, {"1", 0, 3}, {"0", -100, -100}, {"8", INT32_MAX, INT32_MIN},
  };
  for (const auto& [digit, x, y] : cases) {
    GifImage image(5, 7);
    // The bindings are copied by name because a C++17 lambda cannot capture structured bindings
    // directly.
    EXPECT_EQ(testing::RaisedBy([&, digit = digit, x = x, y = y] { DrawDigit(image, digit, x, y, 9); }).number, 9)
        << digit << " at " << x << "," << y;
    EXPECT_EQ(image.pixels, GifImage(5, 7).pixels);
  }
  // Bounds count only for cells that a glyph marks: centred on column 4 of 5, this one needs
  // columns 3 and 4.
  GifImage image(5, 7);
  DrawDigit(image, "1", 4, 3, 9);  // "1" never uses its right-hand column
  EXPECT_EQ(image.At(4, 1), 9);
}

}  // namespace
}  // namespace vorlane
