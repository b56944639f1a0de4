// FlipImage and EnhanceImage on 24-bit images with padded rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "library_builds.h"
#include "test_frame.h"

namespace vorlane::testing {
namespace {

// Every byte distinct from its neighbours, padding included.
TestFrame Numbered(int32_t width, int32_t height) {
  TestFrame image(width, height);
  // The uint8_t counter wraps from 255 to 0, so the values repeat after 256 bytes.
  std::iota(image.Bytes().begin(), image.Bytes().end(), uint8_t{1});
  return image;
}

// What FlipImage must make of the image: pixels moved, padding where it was.
TestFrame Turned(const TestFrame& image, int32_t mode) {
  // The copy supplies the padding, since the loop sets pixels only.
  TestFrame turned = image;
  const bool mirror = mode == 1 || mode == 3;
  const bool flip = mode == 2 || mode == 3;
  for (int32_t y = 0; y < image.Height(); ++y) {
    for (int32_t x = 0; x < image.Width(); ++x) {
      // Reads come from the untouched image, not from the copy being written. At width 5 a mirror
      // takes x = 0 from x = 4 and leaves x = 2 in place.
      turned.Set(x, y, image.Get(mirror ? image.Width() - 1 - x : x, flip ? image.Height() - 1 - y : y));
    }
  }
  return turned;
}

// Calls FlipImage directly and passes its status back; the tests on both builds go through
// Library() instead.
int32_t Flip(TestFrame& image, int32_t mode) {
  return FlipImage(image.Bytes().data(), image.Bytes().size(), static_cast<int16_t>(image.Width()),
                   static_cast<int16_t>(image.Height()), static_cast<int16_t>(mode));
}

using FlipImageBuilds = LibraryBuilds;

TEST_P(FlipImageBuilds, MirrorsFlipsAndTurns) {
  // Odd widths have a middle column and odd heights a middle row that map to themselves, and a
  // size of 1 leaves nothing to swap in that direction.
  const std::pair<int32_t, int32_t> sizes[] = {{1, 1}, {1, 5}, {2, 3}, {5, 4}, {8, 2}, {9, 3},
                                               {13, 1}, {17, 6}, {40, 2}, {45, 3}, {322, 3}, {1920, 4}, {1920, 3}};
  for (const auto& [width, height] : sizes) {
    for (int32_t mode = 1; mode <= 3; ++mode) {
      TestFrame image = Numbered(width, height);
      // The expected image must be built first, because FlipImage changes the pixels in place.
      const TestFrame expected = Turned(image, mode);
      EXPECT_EQ(Library().FlipImage(image.Bytes(), static_cast<int16_t>(width), static_cast<int16_t>(height),
                                    static_cast<int16_t>(mode)),
                0);
      EXPECT_EQ(image.Bytes(), expected.Bytes()) << width << " x " << height << " mode " << mode;
    }
  }
}

VORLANE_ON_LIBRARY_BUILDS(FlipImageBuilds);

TEST(FlipImage, TurningTwiceGivesTheImageBack) {
  TestFrame image = Numbered(322, 7);
  const TestFrame original = image;
  Flip(image, 3);
  // Without this check a call that did nothing would pass the test, as the image would equal the
  // original at the end too.
  EXPECT_NE(image.Bytes(), original.Bytes());
  Flip(image, 3);
  EXPECT_EQ(image.Bytes(), original.Bytes());
}

TEST(FlipImage, OtherModesAndEmptySizesLeaveTheImage) {
  TestFrame image = Numbered(5, 4);
  const TestFrame original = image;
  // An unknown mode is not an error: the call returns 0 and moves nothing.
  for (const int32_t mode : {0, 4, -1, 300}) EXPECT_EQ(Flip(image, mode), 0);
  EXPECT_EQ(FlipImage(image.Bytes().data(), image.Bytes().size(), 0, 4, 3), 0);
  EXPECT_EQ(FlipImage(image.Bytes().data(), image.Bytes().size(), 5, -4, 3), 0);
  EXPECT_EQ(image.Bytes(), original.Bytes());
}

TEST(FlipImage, RefusesShortOrMissingPixels) {
  TestFrame image = Numbered(5, 4);  // stride 16
  const TestFrame original = image;
  // Four rows need three full strides and the 15 pixel bytes of the last row, 63 bytes in all; 62
  // is one short.
  EXPECT_EQ(FlipImage(image.Bytes().data(), 3 * 16 + 14, 5, 4, 2), -1);
  EXPECT_EQ(FlipImage(nullptr, 0, 5, 4, 1), -1);
  EXPECT_EQ(image.Bytes(), original.Bytes());
  // The last row's padding is never touched, so it need not exist.
  EXPECT_EQ(FlipImage(image.Bytes().data(), 3 * 16 + 15, 5, 4, 3), 0);
  EXPECT_EQ(image.Bytes(), Turned(original, 3).Bytes());
}

// The expected byte is offset + 255 * (b / 255) ^ gamma, limited to 0..255 and cut to a whole
// number. With gamma 1 and offset -20, byte 255 gives 235 and byte 0 gives 0.
uint8_t Curve(uint8_t b, double gamma, int32_t offset) {
  const double value = offset + 255.0 * std::pow(b / 255.0, gamma);
  // The clamp must come before the cast, since converting a double outside the range of uint8_t is
  // undefined.
  return static_cast<uint8_t>(std::trunc(std::clamp(value, 0.0, 255.0)));
}

TEST(EnhanceImage, EveryByteFollowsTheCurve) {
  struct Case {
    double gamma;
    int16_t offset;
  };
  // Gamma 0 and gamma -1 turn every byte into 255: pow(0, 0) is 1, and pow(0, -1) is infinite and
  // gets clamped. Offsets of 300 and -300 push all results to 255 and to 0.
  const Case cases[] = {{1.0, 0}, {2.2, 0}, {0.45, 10}, {1.0, -20}, {0.8, 300}, {0.0, 0}, {-1.0, 0}, {3.0, -300}};
  for (const Case& c : cases) {
    TestFrame image = Numbered(5, 52);  // 52 rows of 16 bytes: every byte value, padding included
    const TestFrame original = image;
    EXPECT_EQ(EnhanceImage(image.Bytes().data(), image.Bytes().size(), 5, 52, c.gamma, c.offset), 0);
    for (size_t i = 0; i < image.Bytes().size(); ++i) {
      // ASSERT stops at the first wrong byte, so one bad curve does not report hundreds of
      // failures.
      ASSERT_EQ(image.Bytes()[i], Curve(original.Bytes()[i], c.gamma, c.offset))
          << "gamma " << c.gamma << " offset " << c.offset << " byte " << i;
    }
  }
}

TEST(EnhanceImage, RefusalsAndEmptySizes) {
  TestFrame image = Numbered(5, 4);  // stride 16, padding included in the length
  const TestFrame original = image;
  uint8_t* pixels = image.Bytes().data();
  // One byte below 4 * 16 is refused: here the last row's padding has to exist, unlike in
  // FlipImage.
  EXPECT_EQ(EnhanceImage(pixels, 63, 5, 4, 1.5, 0), -1);
  EXPECT_EQ(EnhanceImage(nullptr, 64, 5, 4, 1.5, 0), -1);
  EXPECT_EQ(EnhanceImage(pixels, 64, 5, 4, std::numeric_limits<double>::quiet_NaN(), 0), -1);
  EXPECT_EQ(EnhanceImage(pixels, 64, 5, 4, std::numeric_limits<double>::infinity(), 0), -1);
  // Offset 9 would alter the pixels if an empty size were processed, so the final comparison would
  // show it.
  EXPECT_EQ(EnhanceImage(pixels, 64, 0, 4, 1.5, 9), 0);
  EXPECT_EQ(EnhanceImage(pixels, 64, 5, -1, 1.5, 9), 0);
  EXPECT_EQ(image.Bytes(), original.Bytes());
}

TEST(StringSearch, FindsTheFirstOccurrence) {
  struct Case {
    std::string pattern;
    std::string buffer;
    int32_t position;
  };
  // In "aaab" the match starts inside a failed attempt at 0, and in "--b--b" the earlier of two
  // matches counts. The strings with zero bytes need explicit lengths, as a plain literal would
  // end at the first zero.
  const Case cases[] = {
      {"ab", "aab", 1},           {"--b", "--b--b", 0},       {"end", "the end", 4},
      {"abc", "ab", -1},          {"x", "abc", -1},           {"aab", "aaab", 1},
      {std::string("\0z", 2), std::string("a\0\0z", 4), 2},
  };
  for (const Case& c : cases) {
    // 99 is not an expected result, so a position left unwritten fails the test.
    int32_t position = 99;
    EXPECT_EQ(StringSearch(reinterpret_cast<const uint8_t*>(c.pattern.data()), static_cast<int32_t>(c.pattern.size()),
                           reinterpret_cast<const uint8_t*>(c.buffer.data()), static_cast<int32_t>(c.buffer.size()),
                           &position),
              0);
    EXPECT_EQ(position, c.position) << c.pattern << " in " << c.buffer;
  }
}

TEST(StringSearch, EmptyLengthsAndRefusals) {
  const uint8_t bytes[] = {'a', 'b'};
  struct Case {
    const uint8_t* pattern;
    int32_t patternLength;
    const uint8_t* buffer;
    int32_t bufferLength;
    int32_t result;
  };
  const Case cases[] = {
      {bytes, 0, bytes, 2, 0},     {bytes, 1, bytes, 0, 0},       {bytes, -1, bytes, 2, 0},
      {bytes, 1, bytes, -5, 0},    {nullptr, 1, bytes, 2, -1},    {bytes, 1, nullptr, 2, -1},
  };
  for (const Case& c : cases) {
    int32_t position = 99;
    EXPECT_EQ(StringSearch(c.pattern, c.patternLength, c.buffer, c.bufferLength, &position), c.result);
    // The position is -1 after a refusal as well, because StringSearch sets it before it looks at
    // the lengths and pointers.
    EXPECT_EQ(position, -1);
  }
  EXPECT_EQ(StringSearch(bytes, 1, bytes, 2, nullptr), -1);
}

}  // namespace
}  // namespace vorlane::testing
