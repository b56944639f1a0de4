/*
 * Runs the JPEG load and save functions over memory, fixed buffers and files, and checks the
 * pictures, the bytes and the errors they give. Most tests build a Scene, turn it into bytes with
 * Encode and then load those bytes, whole or damaged, into a DIBSection. Failures must arrive as
 * ComError 26001, and the tests also check that a refused call leaves its output as it was. Rows
 * are counted from the bottom of the picture, which matters wherever pixels are compared with
 * top-down data.
 */
#include "imaging/intel_jpeg_library.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "testpeers/temp_folder.h"
#include "imaging/tests/test_helpers.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {

using testing::MarkPadding;
using testing::PaddingMarked;
using testing::RaisedBy;

// A smooth scene, which the codec keeps well at quality 90.
DIBSection Scene(int32_t width, int32_t height) {
  // The waves stay within 50 to 190, so no channel wraps when cast to a byte, and they are
  // hundreds of pixels long, so little detail is lost in coding.
  DIBSection dib;
  // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
  // function that returns one.
  EXPECT_TRUE(dib.Create(width, height));
  for (int32_t row = 0; row < height; ++row)
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = dib.PointerToPixel(x, row);
      p[0] = static_cast<uint8_t>(110 + 60 * std::sin(x / 50.0));
      p[1] = static_cast<uint8_t>(120 + 50 * std::cos(row / 40.0));
      p[2] = static_cast<uint8_t>(150 + 40 * std::sin((x + row) / 70.0));
    }
  return dib;
}

// Mean absolute difference per colour byte. Only Width * 3 bytes of each row are read, so padding
// does not count. The second image must be at least as large as the first, and the first must not
// be empty, or the division is by zero.
double MeanError(const DIBSection& a, const DIBSection& b) {
  double total = 0;
  for (int32_t row = 0; row < a.Height(); ++row)
    for (int32_t i = 0; i < a.Width() * 3; ++i)
      total += std::abs(a.PointerToPixel(0, row)[i] - b.PointerToPixel(0, row)[i]);
  return total / (a.Width() * 3.0 * a.Height());
}

void ExpectReadFailure(const ComError& e) {
  EXPECT_EQ(e.number, 26001);
  EXPECT_EQ(e.source, "Vorlane.IntelJPEGLibrary");
  // rfind with start 0 can match only at the beginning, so this is a prefix test.
  EXPECT_EQ(e.text.rfind("Failed to read JPG: ", 0), 0u) << e.text;
  EXPECT_GT(e.text.size(), std::strlen("Failed to read JPG: ")) << "no reason given";
}

Bytes Encode(const DIBSection& dib, int32_t quality = 90) {
  Bytes jpeg;
  EXPECT_TRUE(SaveJPGToBytes(dib, jpeg, quality));
  return jpeg;
}

// Rows of 3, 6, 9, 15 and 1920 bytes padded to a multiple of 4 leave 1, 2, 3, 1 and 0 padding
// bytes, so each possible padding length is covered.
TEST(Jpeg, RoundTripKeepsSizePaddingAndPicture) {
  for (int32_t width : {1, 2, 3, 5, 640}) {
    const int32_t height = width == 640 ? 480 : 7;
    DIBSection source = Scene(width, height);
    MarkPadding(source);
    const Bytes jpeg = Encode(source);
    ASSERT_GE(jpeg.size(), 4u);
    // The data must open with the start-of-image marker FF D8 and close with the end-of-image
    // marker FF D9.
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
    EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);
    EXPECT_TRUE(PaddingMarked(source));

    DIBSection decoded;
    // Created beforehand at the final size and marked, so that surviving sentinels show the
    // decoder wrote into the existing bits and kept to the pixel bytes of each row.
    ASSERT_TRUE(decoded.Create(width, height));
    MarkPadding(decoded);
    ASSERT_TRUE(LoadJPGFromBytes(decoded, jpeg));
    EXPECT_EQ(decoded.Width(), width);
    EXPECT_EQ(decoded.Height(), height);
    EXPECT_TRUE(PaddingMarked(decoded)) << "width " << width;
    EXPECT_LT(MeanError(source, decoded), 2.5) << "width " << width;
  }
}

// A picture turned upside down would still pass a check of size or average colour, so the halves
// differ here. The upper half is never written and counts on Create giving black pixels.
TEST(Jpeg, RowsStayBottomUp) {
  DIBSection source;
  ASSERT_TRUE(source.Create(16, 16));
  for (int32_t x = 0; x < 16; ++x)
    for (int32_t row = 0; row < 8; ++row) std::memset(source.PointerToPixel(x, row), 255, 3);  // white bottom half
  DIBSection decoded;
  ASSERT_TRUE(LoadJPGFromBytes(decoded, Encode(source)));
  // Rows 2 and 13 lie well away from the edge between rows 7 and 8, where lossy coding may blur;
  // the wide limits allow for the rest.
  EXPECT_GT(decoded.PointerToPixel(3, 2)[0], 200);
  EXPECT_LT(decoded.PointerToPixel(3, 13)[0], 50);
}

// Encoded directly with TurboJPEG, because the save function starts from a 24-bit image and this
// needs a file with a single component.
TEST(Jpeg, GreyscaleArrivesAs24Bit) {
  const int width = 9, height = 6;
  std::vector<uint8_t> grey(width * height);
  // The last of the 54 values is 40 + 53 * 3 = 199, so the ramp never wraps.
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<uint8_t>(40 + i * 3);
  tjhandle compressor = tjInitCompress();
  // A null pointer and size 0 let TurboJPEG allocate the output, which is why it is copied and
  // then released with tjFree.
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  ASSERT_EQ(tjCompress2(compressor, grey.data(), width, width, height, TJPF_GRAY, &jpeg, &size, TJSAMP_GRAY, 95, 0), 0);
  const Bytes bytes(jpeg, jpeg + size);
  tjFree(jpeg);
  tjDestroy(compressor);

  DIBSection dib;
  ASSERT_TRUE(LoadJPGFromBytes(dib, bytes));
  EXPECT_EQ(dib.Width(), width);
  EXPECT_EQ(dib.Height(), height);
  EXPECT_EQ(dib.BitCount(), 24);
  for (int32_t row = 0; row < height; ++row)
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* p = dib.PointerToPixel(x, row);
      ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << x << "," << row;
      // The grey array starts at the top row and the image at the bottom one: row 0 is compared
      // with source row 5, from index 45 on.
      EXPECT_NEAR(p[0], grey[x + (height - 1 - row) * width], 4);
    }
}

TEST(Jpeg, DamagedInputRaisesReadFailure) {
  const Bytes good = Encode(Scene(32, 32));
  Bytes corrupt = good;
  corrupt[1] = 0x00;                                       // no start-of-image marker
  const Bytes truncated(good.begin(), good.begin() + 40);  // ends inside the headers
  Bytes garbage(500);
  // The sequence begins 11, 48, so it has no start-of-image marker.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
  const std::pair<const char*, Bytes> cases[] = {
      {"corrupt", corrupt}, {"truncated", truncated}, {"empty", {}}, {"garbage", garbage}, {"one byte", {0xFF}}};
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    DIBSection dib;
    ExpectReadFailure(RaisedBy([&dib, &bytes = bytes] { LoadJPGFromBytes(dib, bytes); }));
  }
}

// Cuts the file at 3, 10, 17 and so on up to 199 bytes, then loads the intact file into the same
// image. Either outcome of the damaged load is accepted, but a different exception type fails the
// test. The encoded scene must be at least 199 bytes long for the iterators to stay in range.
TEST(Jpeg, ADamagedImageLeavesTheDecoderWhole) {
  const Bytes good = Encode(Scene(32, 32));
  for (size_t length = 3; length < 200; length += 7) {
    SCOPED_TRACE(length);
    DIBSection dib;
    try {
      LoadJPGFromBytes(dib, Bytes(good.begin(), good.begin() + static_cast<long>(length)));
    } catch (const ComError&) {
    }
    EXPECT_TRUE(LoadJPGFromBytes(dib, good));
  }
}

// Both inputs keep their headers whole, so the size is known and a picture can be delivered; only
// the compressed data is disturbed.
TEST(Jpeg, DamageTheDecoderGetsPastIsAWarningNotAFailure) {
  const Bytes good = Encode(Scene(64, 48));
  Bytes extra(good.begin(), good.end() - 2);
  extra.insert(extra.end(), {0x12, 0x34, 0x56, 0xFF, 0xD9});  // stray bytes before the end marker
  size_t scan = 0;                                            // start-of-scan marker
  while (scan + 1 < good.size() && !(good[scan] == 0xFF && good[scan + 1] == 0xDA)) ++scan;
  // Halfway between the scan marker and the end: with the marker at 600 of 1000 bytes, the first
  // 800 are kept.
  const Bytes cut(good.begin(), good.begin() + static_cast<long>((scan + good.size()) / 2));
  for (const Bytes& bytes : {extra, cut}) {
    DIBSection dib;
    EXPECT_TRUE(LoadJPGFromBytes(dib, bytes));
    EXPECT_EQ(dib.Width(), 64);
  }
}

// Sets the size fields of the first start-of-frame marker.
void PatchSize(Bytes& jpeg, uint16_t width, uint16_t height) {
  // Starts past the two-byte start-of-image marker; the bound keeps i + 8, the last byte written,
  // inside the data. C0 is a baseline frame, C2 a progressive one.
  for (size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      // Marker, segment length and sample precision take 5 bytes, then height comes before width,
      // each with its high byte first: 20000 is stored as 4E 20.
      jpeg[i + 5] = height >> 8;
      jpeg[i + 6] = height & 0xFF;
      jpeg[i + 7] = width >> 8;
      jpeg[i + 8] = width & 0xFF;
      return;
    }
  FAIL() << "no frame header";
}

// 20000 x 20000 would need 1.2 GB of pixels, while 40000 x 8 is only 320000 pixels and must fail
// on its width alone.
TEST(Jpeg, OversizedHeadersAreRefusedBeforeAllocating) {
  // Too many pixels, or one side too long for a small image.
  for (const auto& [width, height] : {std::pair{20000, 20000}, std::pair{40000, 8}, std::pair{8, 32768}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    Bytes jpeg = Encode(Scene(16, 16));
    PatchSize(jpeg, width, height);
    DIBSection dib;
    ASSERT_TRUE(dib.Create(3, 3));
    // The same address and width afterwards show that the refusal came before the image was
    // created anew.
    const uint8_t* before = dib.PointerToBits();
    ExpectReadFailure(RaisedBy([&] { LoadJPGFromBytes(dib, jpeg); }));
    EXPECT_EQ(dib.PointerToBits(), before);
    EXPECT_EQ(dib.Width(), 3);
  }
}

// The size argument goes in as the capacity and comes back as the encoded length. The capacities
// straddle the exact length by one byte, and the comparison relies on equal input giving equal
// bytes on each run.
TEST(Jpeg, SaveToBufferNeverWritesPastTheBuffer) {
  const DIBSection image = Scene(64, 48);
  const Bytes reference = Encode(image, 75);
  const int32_t exact = static_cast<int32_t>(reference.size());
  constexpr int32_t kGuard = 4096;
  for (int32_t capacity : {0, 100, exact - 1, exact, exact + 1, 64 * 48 * 3 * 2}) {
    SCOPED_TRACE(capacity);
    // The guard area catches writes past the capacity and also keeps the pointer non-null when the
    // capacity is 0.
    std::vector<uint8_t> memory(static_cast<size_t>(capacity) + kGuard, 0xEE);
    int32_t size = capacity;
    if (capacity < exact) {
      const ComError e = RaisedBy([&] { SaveJPGToBuffer(image, memory.data(), size, 75); });
      EXPECT_EQ(e.number, 26001);
      EXPECT_EQ(e.text.rfind("Failed to save to JPG: ", 0), 0u) << e.text;
      // After a failure the caller still finds the capacity here, not a partial length.
      EXPECT_EQ(size, capacity);
    } else {
      ASSERT_TRUE(SaveJPGToBuffer(image, memory.data(), size, 75));
      EXPECT_EQ(size, exact);
      EXPECT_TRUE(std::equal(reference.begin(), reference.end(), memory.begin()));
    }
    // A failed save may not touch even the bytes within the capacity, so checking starts at 0;
    // after a successful one it starts right behind the encoded data.
    const size_t untouchedFrom = capacity < exact ? 0 : static_cast<size_t>(exact);
    for (size_t i = untouchedFrom; i < memory.size(); ++i) ASSERT_EQ(memory[i], 0xEE) << "byte " << i;
  }
}

TEST(Jpeg, QualityIsClampedToOneThroughHundred) {
  const DIBSection image = Scene(40, 30);
  EXPECT_EQ(Encode(image, 0), Encode(image, 1));
  EXPECT_EQ(Encode(image, -50), Encode(image, 1));
  EXPECT_EQ(Encode(image, 101), Encode(image, 100));
  // Without this, an encoder that ignored quality would pass the three comparisons above.
  EXPECT_NE(Encode(image, 1), Encode(image, 100));
}

// Noise at quality 100 barely compresses, which puts the output buffer's size estimate to the
// test.
TEST(Jpeg, HighQualityNoiseStillFits) {
  DIBSection noise;
  ASSERT_TRUE(noise.Create(97, 61));
  noise.RandomiseBits(false);
  Bytes jpeg;
  ASSERT_TRUE(SaveJPGToBytes(noise, jpeg, 100));
  // Confirms that the picture really was hard to compress, so that the case keeps its point.
  EXPECT_GT(jpeg.size(), static_cast<size_t>(noise.SizeImage()) / 2);
  DIBSection back;
  EXPECT_TRUE(LoadJPGFromBytes(back, jpeg));
}

// The output vector must be replaced only once encoding has succeeded.
TEST(Jpeg, EncodingAnEmptyImageRaisesAndKeepsTheBytes) {
  DIBSection empty;
  Bytes bytes{1, 2, 3};
  const ComError e = RaisedBy([&] { SaveJPGToBytes(empty, bytes, 75); });
  EXPECT_EQ(e.number, 26001);
  EXPECT_EQ(e.text.rfind("Failed to save to JPG: ", 0), 0u);
  EXPECT_EQ(bytes, (Bytes{1, 2, 3}));
}

TEST(Jpeg, LoadJPGReadsFiles) {
  testing::TempFolder folder;
  const std::string path = folder.Write("still.jpg", Encode(Scene(20, 10)));
  DIBSection dib;
  ASSERT_TRUE(LoadJPG(dib, path));
  EXPECT_EQ(dib.Width(), 20);
  EXPECT_EQ(dib.Height(), 10);
  // A file that is missing or empty has to give the same error as damaged bytes, so callers handle
  // one kind of failure.
  ExpectReadFailure(RaisedBy([&] { LoadJPG(dib, folder / "missing.jpg"); }));
  ExpectReadFailure(RaisedBy([&] { LoadJPG(dib, folder.Write("empty.jpg", {})); }));
}

// The threads share only the read-only input and the atomic counter; image and output are local to
// each round. 4 threads with 20 rounds each must count 80.
TEST(Jpeg, ThreadsCodeAtTheSameTime) {
  const Bytes jpeg = Encode(Scene(64, 48));
  std::vector<std::thread> threads;
  std::atomic<int> good{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20; ++i) {
        DIBSection dib;
        Bytes again;
        if (LoadJPGFromBytes(dib, jpeg) && SaveJPGToBytes(dib, again, 80) && !again.empty()) ++good;
      }
    });
  // Joining first makes the count final before it is compared.
  for (auto& t : threads) t.join();
  EXPECT_EQ(good, 80);
}

}  // namespace
}  // namespace vorlane
