/*
 * Sends generated frames through an encoder into the AVI writer, finishes the file and lets
 * ffprobe and ffmpeg read it back. Uncompressed frames must come back byte for byte, while for
 * JPEG chunks only the codec and the frame counts are compared, as that coding loses detail. A
 * chunk is a view of bytes that the next Encode call may replace, so each is appended before
 * another frame is encoded.
 */
#include "avi/riff_avi_writer.h"

#include <gtest/gtest.h>

#include "avi/dib_encoder.h"
#include "avi/mjpg_encoder.h"
#include "avi/tests/ffmpeg_reader.h"
#include "avi/tests/frames.h"
#include "testpeers/temp_folder.h"

namespace vorlane {
namespace {

using testing::NoiseFrame;
using testing::ReadWithFfmpeg;
using testing::StridedFrame;

// A stride of 0 makes NoiseFrame pad the rows to 4 bytes; another value is taken as the distance
// between rows in bytes.
struct DibCase {
  int32_t width, height, stride;
  uint32_t fps;
  int frames;
};

// GoogleTest finds this through argument-dependent lookup and uses it to describe a failing case;
// otherwise it would show the raw bytes of the struct.
void PrintTo(const DibCase& c, std::ostream* out) {
  *out << c.width << "x" << c.height << " stride " << c.stride << " at " << c.fps;
}

class UncompressedFile : public ::testing::TestWithParam<DibCase> {};

// Uncompressed files decode in ffmpeg to exactly the frames written, whatever the source stride.
TEST_P(UncompressedFile, ReadsBackExactly) {
  const DibCase& c = GetParam();
  testing::TempFolder folder;
  const std::string path = folder / "out.avi";
  DibEncoder encoder;
  RiffAviWriter writer;
  ASSERT_TRUE(writer.Open(OpenAviFile(path), encoder.Format(c.width, c.height, c.fps)));
  Bytes expected;
  for (int i = 0; i < c.frames; ++i) {
    // The frame number is the seed, so a lost, repeated or swapped frame changes the comparison at
    // the end.
    const StridedFrame frame = NoiseFrame(c.width, c.height, static_cast<uint32_t>(i), c.stride);
    std::span<const uint8_t> chunk;
    ASSERT_TRUE(encoder.Encode(frame.View(), chunk));
    ASSERT_EQ(writer.AppendFrame(chunk), RiffAviWriter::AppendResult::kWritten);
    const Bytes topDown = frame.TopDown();
    expected.insert(expected.end(), topDown.begin(), topDown.end());
  }
  ASSERT_TRUE(writer.Finish());

  const auto read = ReadWithFfmpeg(path, folder.Path());
  EXPECT_TRUE(read.problems.empty()) << ::testing::PrintToString(read.problems);
  EXPECT_EQ(read.codec, "rawvideo");
  EXPECT_EQ(read.width, c.width);
  EXPECT_EQ(read.height, c.height);
  EXPECT_EQ(read.frameRate, std::to_string(c.fps) + "/1");
  EXPECT_EQ(read.readFrames, c.frames);
  EXPECT_EQ(read.decodedFrames, c.frames);
  // Comparing to a bool keeps a mismatch down to this message instead of a dump of both byte
  // arrays.
  EXPECT_TRUE(read.bgr24 == expected) << "decoded frames differ from the written ones";
}

INSTANTIATE_TEST_SUITE_P(RiffAviWriter, UncompressedFile,
                         ::testing::Values(DibCase{320, 240, 0, 5, 3},   // rows already padded: written as they are
                                           DibCase{322, 240, 0, 2, 2},   // 966-byte rows padded to 968
                                           DibCase{321, 17, 963, 5, 4},  // tight rows: repacked
                                           DibCase{5, 3, 40, 2, 2}));    // wide stride: repacked

// Chunks of odd size are padded, and readers still find every frame.
TEST(RiffAviWriter, OddSizedChunksArePadded) {
  testing::TempFolder folder;
  const std::string path = folder / "out.avi";
  MjpgEncoder encoder(75);
  RiffAviWriter writer;
  ASSERT_TRUE(writer.Open(OpenAviFile(path), encoder.Format(96, 64, 5)));
  int odd = 0;
  int even = 0;
  // The length of a JPEG cannot be chosen, so seeds are tried until two odd chunks and one even
  // chunk are written. With three chunks or more, at least one odd chunk has another after it,
  // which a missing pad byte would displace.
  for (uint32_t seed = 0; seed < 64 && (odd < 2 || even < 1); ++seed) {
    const DIBSection scene = testing::SceneSection(96, 64, seed);
    std::span<const uint8_t> chunk;
    ASSERT_TRUE(encoder.Encode({scene.Bits(), 96, 64, scene.BytesPerScanLine(), &scene}, chunk));
    int& count = chunk.size() % 2 ? odd : even;
    // A parity that already has two chunks takes no more, so the file holds three or four frames.
    if (count >= 2) continue;
    ++count;
    ASSERT_EQ(writer.AppendFrame(chunk), RiffAviWriter::AppendResult::kWritten);
  }
  ASSERT_EQ(odd, 2);
  ASSERT_GE(even, 1);
  ASSERT_TRUE(writer.Finish());

  const auto read = ReadWithFfmpeg(path, folder.Path());
  EXPECT_TRUE(read.problems.empty()) << ::testing::PrintToString(read.problems);
  EXPECT_EQ(read.codec, "mjpeg");
  EXPECT_EQ(read.readFrames, odd + even);
  EXPECT_EQ(read.decodedFrames, odd + even);
}

}  // namespace
}  // namespace vorlane
