#include "capture/picture_helpers.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <QBuffer>
#include <QImage>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "imaging/tests/qt_app.h"
#include "imaging/tests/test_helpers.h"
#include "imaging/gif.h"
#include "imaging/intel_jpeg_library.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {

Bytes Encode(const std::vector<uint8_t>& pixels, int width, int height, int pixelFormat, int subsampling) {
  tjhandle encoder = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  EXPECT_EQ(tjCompress2(encoder, pixels.data(), width, 0, height, pixelFormat, &jpeg, &size, subsampling, 90, 0), 0);
  Bytes bytes(jpeg, jpeg + size);
  tjFree(jpeg);
  tjDestroy(encoder);
  return bytes;
}

// A colour JPEG whose pixels differ from row to row and column to column.
Bytes ColourJpeg(int width, int height) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y * 5);
      p[2] = static_cast<uint8_t>(x + y);
    }
  }
  return Encode(rgb, width, height, TJPF_RGB, TJSAMP_444);
}

Bytes LittleEndian(uint32_t value, int count) {
  Bytes bytes;
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  return bytes;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Headers that announce a picture of the size, followed by a little data.
Bytes GifHeader(uint16_t width, uint16_t height) {
  return Join({ToBytes("GIF89a"), LittleEndian(width, 2), LittleEndian(height, 2), {0, 0, 0},
               {0x2C}, LittleEndian(0, 4), LittleEndian(width, 2), LittleEndian(height, 2), {0},
               {2, 2, 0x4C, 0x01, 0}, {0x3B}});
}

Bytes BmpHeader(int32_t width, int32_t height) {
  return Join({ToBytes("BM"), LittleEndian(54 + 64, 4), LittleEndian(0, 4), LittleEndian(54, 4), LittleEndian(40, 4),
               LittleEndian(static_cast<uint32_t>(width), 4), LittleEndian(static_cast<uint32_t>(height), 4),
               LittleEndian(1, 2), LittleEndian(24, 2), Bytes(24, 0), Bytes(64, 0x55)});
}

// A small JPEG whose frame header is patched to the size.
Bytes JpegHeader(uint16_t width, uint16_t height) {
  Bytes jpeg = ColourJpeg(16, 16);
  for (size_t i = 0; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<uint8_t>(height);
      jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<uint8_t>(width);
      break;
    }
  }
  return jpeg;
}

TEST(PictureHelpers, GreyJpegGivesThreeEqualBytesPerPixel) {
  const int width = 13, height = 7;
  std::vector<uint8_t> grey(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<uint8_t>(i * 37);
  DIBSection dib;
  ASSERT_TRUE(LoadJPGFromBytes(dib, Encode(grey, width, height, TJPF_GRAY, TJSAMP_GRAY)));
  ASSERT_EQ(dib.Width(), width);
  ASSERT_EQ(dib.Height(), height);
  for (int row = 0; row < height; ++row) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = dib.PointerToPixel(x, row);
      EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << x << "," << row;
    }
  }
}

TEST(PictureHelpers, JpegOfWidth322MatchesTheCodecsOwnDecodeRowForRow) {
  const int width = 322, height = 24;  // rows padded by 2 bytes
  const Bytes jpeg = ColourJpeg(width, height);
  std::vector<uint8_t> expected(static_cast<size_t>(width) * height * 3);
  tjhandle decoder = tjInitDecompress();
  ASSERT_EQ(tjDecompress2(decoder, jpeg.data(), jpeg.size(), expected.data(), width, 0, height, TJPF_BGR, 0), 0);
  tjDestroy(decoder);

  DIBSection dib;
  ASSERT_TRUE(LoadJPGFromBytes(dib, jpeg));
  ASSERT_EQ(dib.BytesPerScanLine(), 968);
  for (int y = 0; y < height; ++y) {
    EXPECT_EQ(std::memcmp(dib.PointerToPixel(0, height - 1 - y), &expected[static_cast<size_t>(y) * width * 3],
                          static_cast<size_t>(width) * 3),
              0)
        << "picture row " << y;
  }
}

// Checks the picture against the expected colours (0xRRGGBB, top row first), bottom-up in memory.
void ExpectColours(const Picture& picture, int width, int height, const std::function<uint32_t(int, int)>& colour,
                   const char* label) {
  ASSERT_NE(picture, nullptr) << label;
  ASSERT_EQ(picture->Width(), width) << label;
  ASSERT_EQ(picture->Height(), height) << label;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = picture->PointerToPixel(x, height - 1 - y);
      const uint32_t rgb = colour(x, y);
      EXPECT_EQ(p[0], rgb & 0xFF) << label << " blue at " << x << "," << y;
      EXPECT_EQ(p[1], (rgb >> 8) & 0xFF) << label << " green at " << x << "," << y;
      EXPECT_EQ(p[2], rgb >> 16) << label << " red at " << x << "," << y;
    }
  }
}

TEST(PictureHelpers, GifAndBmpGiveTheirSizeAndColoursBottomUp) {
  const int width = 7, height = 5;
  auto colour = [](int x, int y) { return static_cast<uint32_t>(0x102030 * (x + 1) + 0x0A0B0C * y) & 0xFFFFFF; };

  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, colour(x, y));
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image.save(&buffer, "BMP"));
  ExpectColours(PictureFromBytes(Bytes(bmp.begin(), bmp.end())), width, height, colour, "BMP");

  // The GIF writer's palette holds 0x00BBGGRR colours; one index per pixel.
  GifImage gif(width, height);
  std::vector<uint32_t> palette;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t rgb = colour(x, y);
      gif.At(x, y) = static_cast<uint8_t>(palette.size());
      palette.push_back((rgb >> 16) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
    }
  }
  ExpectColours(PictureFromBytes(EncodeGif(gif, palette)), width, height, colour, "GIF");
}

TEST(PictureHelpers, DataThatIsNoPictureRaises) {
  const Bytes bmp = BmpHeader(4, 4);
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"text", ToBytes("This is no picture at all.")},
      {"empty", {}},
      {"GIF signature only", ToBytes("GIF89a")},
      {"bitmap signature and junk", ToBytes("BM not really a bitmap")},
      {"truncated bitmap", Bytes(bmp.begin(), bmp.begin() + 30)},
      {"JPEG bytes", ColourJpeg(8, 8)},
  };
  for (const auto& [label, bytes] : cases) {
    EXPECT_EQ(testing::RaisedBy([&bytes = bytes] { PictureFromBytes(bytes); }).number, err::kInvalidPicture) << label;
  }
}

TEST(PictureHelpers, HeadersAnnouncingHugePicturesAreRefusedBeforeDecoding) {
  // Under the sanitizer build an allocation over 256 MB aborts the test, so a refusal that comes
  // after allocating fails here too.
  struct Case {
    const char* label;
    Bytes bytes;
  };
  const Case pictureCases[] = {
      {"GIF 40000 x 40000", GifHeader(40000, 40000)},
      {"GIF 40000 x 1", GifHeader(40000, 1)},
      {"BMP 40000 x 40000", BmpHeader(40000, 40000)},
      {"BMP top-down 40000 x 40000", BmpHeader(40000, -40000)},
      {"BMP 1 x 40000", BmpHeader(1, 40000)},
  };
  for (const auto& c : pictureCases) {
    EXPECT_EQ(testing::RaisedBy([&] { PictureFromBytes(c.bytes); }).number, err::kInvalidPicture) << c.label;
  }
  const Case jpegCases[] = {
      {"JPEG 40000 x 40000", JpegHeader(40000, 40000)},
      {"JPEG 40000 x 8", JpegHeader(40000, 8)},
  };
  for (const auto& c : jpegCases) {
    DIBSection dib;
    EXPECT_EQ(testing::RaisedBy([&] { LoadJPGFromBytes(dib, c.bytes); }).number, kJpegError) << c.label;
  }
}

TEST(PictureHelpers, PictureFromDIBBitsSharesTheFrame) {
  auto first = std::make_shared<DIBSection>();
  ASSERT_TRUE(first->Create(4, 3));
  first->PointerToPixel(0, 0)[0] = 0x11;
  const Picture held = PictureFromDIBBits(first);
  EXPECT_EQ(held->PointerToBits(), first->PointerToBits());

  // The next frame replaces the current picture; the earlier holder keeps its own.
  auto second = std::make_shared<DIBSection>();
  ASSERT_TRUE(second->Create(2, 2));
  Picture current = PictureFromDIBBits(second);
  first.reset();
  EXPECT_EQ(held->Width(), 4);
  EXPECT_EQ(held->PointerToPixel(0, 0)[0], 0x11);
  EXPECT_EQ(current->Width(), 2);

  EXPECT_EQ(testing::RaisedBy([] { PictureFromDIBBits(nullptr); }).number, err::kInvalidPicture);
  EXPECT_EQ(testing::RaisedBy([] { PictureFromDIBBits(std::make_shared<DIBSection>()); }).number, err::kInvalidPicture);
}

}  // namespace
}  // namespace vorlane
