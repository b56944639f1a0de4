// Files written by AVIWriter, read back by ffprobe and ffmpeg.
#include <gtest/gtest.h>

#include "avi/avi_results.h"
#include "avi/avi_writer.h"
#include "avi/compressor_options_text.h"
#include "avi/tests/ffmpeg_reader.h"
#include "avi/tests/frames.h"
#include "imaging/intel_jpeg_library.h"
#include "platform/files/files.h"
#include "testpeers/temp_folder.h"

namespace vorlane {
namespace {

using testing::ReadWithFfmpeg;
using testing::SceneSection;
using testing::TopDown;

// Writes files through AVIWriter and compares the frames ffmpeg decodes with the pixels handed in.
// The parameterised test sends generated scenes through four kinds of input; uncompressed files
// must match byte for byte, Motion JPEG ones closely. The other tests cover resizing and writers
// working side by side. Sections hold their rows bottom-up, so expected frames pass through
// TopDown before they are compared. A file is read back after CloseAVI, or a new InitialiseAVI on
// the same writer, has finished it.
enum class Source { kJpegFile, kJpegBytes, kSection, kTightRows };

struct FileCase {
  const char* codec;
  int16_t width, height, fps;
  Source source;
};

void PrintTo(const FileCase& c, std::ostream* out) {
  // Indexed by the value of Source, so the names must stay in the order of the enum.
  static const char* const kSources[] = {"JPEG files", "JPEG bytes", "sections", "unpadded rows"};
  *out << c.codec << " " << c.width << "x" << c.height << " at " << c.fps << " from "
       << kSources[static_cast<int>(c.source)];
}

// Builds the text through the formatter instead of spelling it out; MJPG gives
// MJPG000000004C1D00000000000000000000.
std::string OptionsFor(const char* codec) { return CompressorOptionsText::Format({codec, 0, 7500, 0, {}}); }

class WrittenFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(WrittenFile, ReadsBackAsWritten) {
  const FileCase& c = GetParam();
  // The space belongs to the four-character code; without it this would be false for the
  // uncompressed cases.
  const bool raw = std::string(c.codec) == "DIB ";
  constexpr int kFrames = 3;
  testing::TempFolder folder;
  const std::string path = folder / "out.avi";
  AVIWriter writer;
  writer.SetCompressorOptions(OptionsFor(c.codec));
  ASSERT_EQ(writer.InitialiseAVI(path, c.width, c.height, c.fps, 1), 0) << writer.LastError();

  Bytes expected;  // what the frames hold, top-down
  for (int i = 0; i < kFrames; ++i) {
    DIBSection scene = SceneSection(c.width, c.height, static_cast<uint32_t>(i));
    // Starts at a value that fails the check below, so a source that writes nothing cannot pass.
    int16_t result = -1;
    if (c.source == Source::kSection) {
      result = writer.WriteBMPFromPtr(scene);
    } else if (c.source == Source::kTightRows) {
      // Rows without padding: at width 321 a row is 963 bytes here, while a DIB row is padded to
      // 964.
      const int32_t rowBytes = c.width * 3;
      Bytes rows(static_cast<size_t>(rowBytes) * c.height);
      for (int32_t row = 0; row < c.height; ++row) {
        // Copied row by row because the section's rows may lie further apart than rowBytes. The
        // order stays bottom-up.
        std::memcpy(rows.data() + static_cast<size_t>(row) * rowBytes, scene.PointerToPixel(0, row), rowBytes);
      }
      result = writer.WriteBMPFromPtr(rows, rowBytes, c.width, c.height);
    } else {
      Bytes jpeg;
      ASSERT_TRUE(SaveJPGToBytes(scene, jpeg, 90));
      // Replaces the scene with the decoded picture. JPEG loses detail, so comparing an
      // uncompressed file with the original scene would fail.
      ASSERT_TRUE(LoadJPGFromBytes(scene, jpeg));  // the pixels the writer decodes
      if (c.source == Source::kJpegBytes) {
        result = writer.WriteJPGFromPtr(jpeg);
      } else {
        const std::string still = folder / ("still" + std::to_string(i) + ".jpg");
        ASSERT_TRUE(WriteFileBytes(still, jpeg));
        result = writer.WriteJPGFromFile(still);
      }
    }
    ASSERT_EQ(result, 0) << writer.LastError();
    EXPECT_EQ(writer.LastError(), "No Error");
    // Taken after the write, when the scene holds the decoded pixels for the JPEG sources.
    const Bytes frame = TopDown(scene);
    expected.insert(expected.end(), frame.begin(), frame.end());
  }
  writer.CloseAVI();

  const auto read = ReadWithFfmpeg(path, folder.Path());
  EXPECT_TRUE(read.problems.empty()) << ::testing::PrintToString(read.problems);
  EXPECT_EQ(read.codec, raw ? "rawvideo" : "mjpeg");
  EXPECT_EQ(read.width, c.width);
  EXPECT_EQ(read.height, c.height);
  EXPECT_EQ(read.frameRate, std::to_string(c.fps) + "/1");
  EXPECT_EQ(read.readFrames, kFrames);
  EXPECT_EQ(read.decodedFrames, kFrames);
  if (raw) {
    EXPECT_TRUE(read.bgr24 == expected) << "decoded frames differ from the written ones";
  } else {
    // Motion JPEG loses detail once more on the way in or out, so closeness is checked, not
    // equality.
    EXPECT_GT(testing::Psnr(read.bgr24, expected), 30.0);
  }
}

// The widths cover the row padding: 320 pixels are 960 bytes and need none, 322 are 966 and need
// 2, 321 are 963 and need 1. 321 x 17 also leaves partly filled JPEG blocks at two edges.
INSTANTIATE_TEST_SUITE_P(AVIWriter, WrittenFile,
                         ::testing::Values(FileCase{"MJPG", 320, 240, 5, Source::kJpegFile},
                                           FileCase{"DIB ", 320, 240, 2, Source::kJpegBytes},
                                           FileCase{"MJPG", 322, 240, 2, Source::kSection},
                                           FileCase{"DIB ", 322, 240, 5, Source::kJpegFile},
                                           FileCase{"DIB ", 321, 17, 5, Source::kSection},
                                           FileCase{"MJPG", 321, 17, 5, Source::kJpegBytes},
                                           FileCase{"MJPG", 321, 17, 2, Source::kTightRows}));

// A 640 x 480 image in a 320 x 240 file takes every second pixel of every second row, starting
// with the first (memory rows, bottom-up); a 5 x 3 frame in it is stretched the same way.
TEST(AVIWriter, ResizesByNearestPixel) {
  testing::TempFolder folder;
  const std::string path = folder / "out.avi";
  AVIWriter writer;
  writer.SetCompressorOptions("");  // uncompressed
  ASSERT_EQ(writer.InitialiseAVI(path, 320, 240, 5, 1), 0);

  DIBSection big = SceneSection(640, 480, 3);
  // In a smooth picture neighbouring pixels may be equal, and picking the wrong one would go
  // unnoticed.
  big.RandomiseBits(false);  // every pixel differs from its neighbours
  Bytes jpeg;
  ASSERT_TRUE(SaveJPGToBytes(big, jpeg, 95));
  // The expected pixels are taken from the decoded JPEG, since that is what the writer resizes.
  ASSERT_TRUE(LoadJPGFromBytes(big, jpeg));
  ASSERT_EQ(writer.WriteJPGFromPtr(jpeg), 0);

  DIBSection small = SceneSection(5, 3, 1);
  small.RandomiseBits(false);
  ASSERT_EQ(writer.WriteBMPFromPtr(small), 0);
  writer.CloseAVI();

  DIBSection expected;
  ASSERT_TRUE(expected.Create(320, 240));
  for (int32_t row = 0; row < 240; ++row) {
    for (int32_t column = 0; column < 320; ++column) {
      // Both indexes count memory rows, so the last ones read are column 638 and row 478. Memory
      // row 478 of 480 is the second from the top, and so the top line of the file shows the big
      // image's second line, not its first.
      std::memcpy(expected.PointerToPixel(column, row), big.PointerToPixel(2 * column, 2 * row), 3);
    }
  }
  // Copied out before the loop below fills the same section with the second frame.
  Bytes frames = TopDown(expected);
  for (int32_t row = 0; row < 240; ++row) {
    for (int32_t column = 0; column < 320; ++column) {
      // Factors 5/320 and 3/240 in single precision.
      const auto sourceColumn = static_cast<int32_t>(static_cast<float>(column) * (5.0f / 320.0f));
      // Rows 0 to 79 read source row 0, 80 to 159 read 1 and the rest read 2.
      const auto sourceRow = static_cast<int32_t>(static_cast<float>(row) * (3.0f / 240.0f));
      std::memcpy(expected.PointerToPixel(column, row), small.PointerToPixel(sourceColumn, sourceRow), 3);
    }
  }
  const Bytes second = TopDown(expected);
  frames.insert(frames.end(), second.begin(), second.end());

  const auto read = ReadWithFfmpeg(path, folder.Path());
  EXPECT_TRUE(read.problems.empty()) << ::testing::PrintToString(read.problems);
  EXPECT_EQ(read.width, 320);
  EXPECT_EQ(read.height, 240);
  EXPECT_TRUE(read.bgr24 == frames) << "resized frames differ";
}

// Writers are plain objects: two files written at once stay apart, and a new file on an open
// writer finishes the first one.
TEST(AVIWriter, WritersAndFilesStayApart) {
  testing::TempFolder folder;
  AVIWriter recording;
  AVIWriter exporting;
  recording.SetCompressorOptions("");
  ASSERT_EQ(recording.InitialiseAVI(folder / "recording.avi", 64, 48, 5, 1), 0);
  // No options are set on this writer, so its default text NONE leads to Motion JPEG, while the
  // other writer is uncompressed.
  ASSERT_EQ(exporting.InitialiseAVI(folder / "export.avi", 320, 240, 2, 1), 0);
  // The writes alternate, so state shared between the writers would mix their frames or sizes.
  for (uint32_t i = 0; i < 3; ++i) {
    ASSERT_EQ(recording.WriteBMPFromPtr(SceneSection(64, 48, i)), 0);
    ASSERT_EQ(exporting.WriteBMPFromPtr(SceneSection(320, 240, i)), 0);
    ASSERT_EQ(exporting.WriteBMPFromPtr(SceneSection(320, 240, i + 5)), 0);
  }
  // There is no CloseAVI before this call: opening the second file has to finish recording.avi,
  // which is read back below. The options stay in force, so second.avi is uncompressed too.
  ASSERT_EQ(recording.InitialiseAVI(folder / "second.avi", 32, 16, 5, 1), 0);
  ASSERT_EQ(recording.WriteBMPFromPtr(SceneSection(32, 16, 1)), 0);
  recording.CloseAVI();
  exporting.CloseAVI();

  struct Expected {
    const char* name;
    const char* codec;
    int width, height, frames;
  };
  // export.avi gets two frames in each of the three rounds, hence 6.
  for (const Expected& e : {Expected{"recording.avi", "rawvideo", 64, 48, 3}, Expected{"export.avi", "mjpeg", 320, 240, 6},
                            Expected{"second.avi", "rawvideo", 32, 16, 1}}) {
    SCOPED_TRACE(e.name);
    const auto read = ReadWithFfmpeg(folder / e.name, folder.Path());
    EXPECT_TRUE(read.problems.empty()) << ::testing::PrintToString(read.problems);
    EXPECT_EQ(read.codec, e.codec);
    EXPECT_EQ(read.width, e.width);
    EXPECT_EQ(read.height, e.height);
    EXPECT_EQ(read.readFrames, e.frames);
    EXPECT_EQ(read.decodedFrames, e.frames);
  }
}

}  // namespace
}  // namespace vorlane
