// Result numbers and LastError texts of AVIWriter.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "avi/avi_results.h"
#include "avi/avi_writer.h"
#include "avi/tests/ffmpeg_reader.h"
#include "avi/tests/frames.h"
#include "imaging/intel_jpeg_library.h"
#include "platform/files/files.h"
#include "testpeers/temp_folder.h"

namespace vorlane {
namespace {

using testing::ReadWithFfmpeg;
using testing::SceneSection;

// A file whose frame writes fail part way (only their first piece lands) while `failWrites` is
// set, and whose disk can fill up: bytes at or past `diskSize` do not land and their write fails.
struct SinkSwitches {
  bool failWrites = false;
  uint64_t diskSize = UINT64_MAX;
  uint64_t written = 0;  // the end of the bytes written so far
};

class SwitchedSink final : public AviSink {
 public:
  // Owns the real file but only refers to the switches, so a test can flip them while the writer
  // holds the sink. The switches must outlive the writer.
  SwitchedSink(std::unique_ptr<AviSink> file, SinkSwitches& switches) : file_(std::move(file)), switches_(switches) {}
  bool WriteAt(uint64_t offset, std::span<const std::span<const uint8_t>> pieces) override {
    // A write at offset 0 still goes through, so failWrites hits what is written further into the
    // file.
    if (switches_.failWrites && offset > 0) {
      // Leaves part of the frame on disk before reporting failure, so the writer has to cope with
      // stray bytes where its next frame goes.
      file_->WriteAt(offset, pieces.first(1));
      return false;
    }
    std::vector<std::span<const uint8_t>> fitting;
    uint64_t end = offset;
    for (const auto& piece : pieces) {
      // Compared before subtracting, because the unsigned difference would wrap round to a huge
      // room once the disk is full.
      const uint64_t room = switches_.diskSize > end ? switches_.diskSize - end : 0;
      fitting.push_back(piece.first(static_cast<size_t>(std::min<uint64_t>(piece.size(), room))));
      // Advances by the full piece, not the part that fitted, so pieces after a cut one get no
      // room and nothing lands behind a gap. With diskSize 100, offset 90 and pieces of 8 and 20
      // bytes, 8 and 2 bytes land, end is 118 and the write fails.
      end += piece.size();
    }
    const bool written = file_->WriteAt(offset, fitting);
    // The larger value is kept, since a later write nearer the start must not lower the end of the
    // file.
    switches_.written = std::max(switches_.written, std::min(end, switches_.diskSize));
    return written && end <= switches_.diskSize;
  }
  bool Finish(uint64_t size) override { return file_->Finish(size); }

 private:
  std::unique_ptr<AviSink> file_;
  SinkSwitches& switches_;
};

// What a case works with. The folder, writer and switches belong to the test, so a case's changes
// to them are still there when the test checks the outcome.
struct Context {
  testing::TempFolder& folder;
  AVIWriter& writer;
  SinkSwitches& switches;
  Bytes jpeg;  // a 64 x 48 JPEG

  // Creates the file with a first frame.
  int16_t Open() {
    const int16_t result = writer.InitialiseAVI(folder / "out.avi", 64, 48, 5, 1);
    // Passes on the number of the step that failed, or 0 when the file and its first frame are
    // both written.
    return result != 0 ? result : WriteFrame();
  }
  int16_t WriteFrame() { return writer.WriteBMPFromPtr(SceneSection(64, 48, 2)); }
};

struct ResultCase {
  const char* name;
  // Returns the number of the last call it makes; numbers from earlier calls are checked inside
  // the case itself.
  std::function<std::optional<int16_t>(Context&)> run;
  std::optional<int16_t> result;  // none for CloseAVI, which returns no number
  const char* text;
  int framesInFile;  // -1: no file to read back; the file's first frame counts
};

void PrintTo(const ResultCase& c, std::ostream* out) { *out << c.name; }

// Each text is the one LastError holds when the case ends. The cases that open the file and then
// fail still expect a readable file with the good frames in it, except for the full disk. In the
// case over 64 megapixels both sides are within 16384, but 16384 x 4097 is 67125248 pixels, more
// than 64 x 1048576 = 67108864.
const ResultCase kCases[] = {
    {"success", [](Context& c) { return c.Open(); }, 0, "No Error", 1},
    {"unwritable path",
     [](Context& c) { return c.writer.InitialiseAVI(c.folder / "missing/out.avi", 64, 48, 5, 1); }, 5,
     "Failed to open AVI File for writing", -1},
    {"a folder as the file", [](Context& c) { return c.writer.InitialiseAVI(c.folder.Path(), 64, 48, 5, 1); }, 5,
     "Failed to open AVI File for writing", -1},
    {"frame before InitialiseAVI", [](Context& c) { return c.WriteFrame(); }, 9, "AVI File not ready for writing",
     -1},
    {"JPEG bytes before InitialiseAVI", [](Context& c) { return c.writer.WriteJPGFromPtr(c.jpeg); }, 9,
     "AVI File not ready for writing", -1},
    {"JPEG file after CloseAVI",
     [](Context& c) {
       c.Open();
       c.writer.CloseAVI();
       // still.jpg is a good JPEG put there by the test, so the refusal comes from the closed file
       // and not from the image.
       return c.writer.WriteJPGFromFile(c.folder / "still.jpg");
     },
     9, "AVI File not ready for writing", 1},
    {"no JPEG bytes",
     [](Context& c) {
       c.Open();
       return c.writer.WriteJPGFromPtr({});
     },
     10, "Specified JPEG Image is not valid", 1},
    {"bytes that are no JPEG",
     [](Context& c) {
       c.Open();
       const Bytes text = ToBytes("GIF89a and more");
       return c.writer.WriteJPGFromPtr(text);
     },
     10, "The image data specified is not a valid JPEG image", 1},
    {"truncated JPEG file",
     [](Context& c) {
       c.Open();
       // The first 20 bytes still begin like a JPEG, so looking at the start alone would not be
       // enough to refuse them.
       WriteFileBytes(c.folder / "cut.jpg", Bytes(c.jpeg.begin(), c.jpeg.begin() + 20));
       return c.writer.WriteJPGFromFile(c.folder / "cut.jpg");
     },
     10, "The image data specified is not a valid JPEG image", 1},
    {"JPEG file over 64 MiB",
     [](Context& c) {
       c.Open();
       const std::string path = c.folder / "huge.jpg";
       WriteFileBytes(path, c.jpeg);
       // Grows the file to one byte over the limit. It still begins with a complete JPEG, so it is
       // the size that gets it refused.
       EXPECT_EQ(::truncate(path.c_str(), AVIWriter::kMaxJpegFileSize + 1), 0);  // sparse
       return c.writer.WriteJPGFromFile(path);
     },
     10, "The image data specified is not a valid JPEG image", 1},
    {"missing JPEG file",
     [](Context& c) {
       c.Open();
       return c.writer.WriteJPGFromFile(c.folder / "none.jpg");
     },
     11, "Specified JPEG File could not be found", 1},
    {"empty JPEG file",
     [](Context& c) {
       c.Open();
       WriteFileBytes(c.folder / "empty.jpg", {});
       // An empty file counts as not found and gives 11, whereas empty bytes handed to
       // WriteJPGFromPtr give 10.
       return c.writer.WriteJPGFromFile(c.folder / "empty.jpg");
     },
     11, "Specified JPEG File could not be found", 1},
    {"fps 0", [](Context& c) { return c.writer.InitialiseAVI(c.folder / "out.avi", 64, 48, 0, 1); }, 6,
     "Failed to create AVI video stream", -1},
    {"fps -3", [](Context& c) { return c.writer.InitialiseAVI(c.folder / "out.avi", 64, 48, -3, 1); }, 6,
     "Failed to create AVI video stream", -1},
    {"width 0", [](Context& c) { return c.writer.InitialiseAVI(c.folder / "out.avi", 0, 48, 5, 1); }, 16,
     avi_result::kFormatRefusedText, -1},
    {"side over 16384", [](Context& c) { return c.writer.InitialiseAVI(c.folder / "out.avi", 16385, 2, 5, 1); },
     16, avi_result::kFormatRefusedText, -1},
    {"over 64 megapixels",
     [](Context& c) { return c.writer.InitialiseAVI(c.folder / "out.avi", 16384, 4097, 5, 1); }, 16,
     avi_result::kFormatRefusedText, -1},
    {"raw frame shorter than its rows",
     [](Context& c) {
       c.Open();
       // 48 rows of 192 bytes need 9216 bytes; this is one short.
       const Bytes bits(64 * 3 * 48 - 1);
       return c.writer.WriteBMPFromPtr(bits, 64 * 3, 64, 48);
     },
     19, "The frame data specified is not a valid image", 1},
    {"empty section",
     [](Context& c) {
       c.Open();
       return c.writer.WriteBMPFromPtr(DIBSection());
     },
     19, "The frame data specified is not a valid image", 1},
    {"failed frame writes between good ones",
     [](Context& c) {
       c.Open();
       c.switches.failWrites = true;
       EXPECT_EQ(c.WriteFrame(), 17);
       c.switches.failWrites = false;
       // This frame has to land properly after the partial one. With the first frame it makes the
       // 2 frames expected in the file, and neither failed write may count.
       EXPECT_EQ(c.writer.WriteJPGFromPtr(c.jpeg), 0);
       c.switches.failWrites = true;
       return c.writer.WriteJPGFromPtr(c.jpeg);
     },
     17, "Failed to write frame to AVI file", 2},
    {"finish on a full disk",
     [](Context& c) -> std::optional<int16_t> {
       c.Open();
       // Closing has more to write behind the last frame, and from here on none of that fits.
       c.switches.diskSize = c.switches.written;  // the disk fills up after the first frame
       // CloseAVI returns no number, so LastError is the one sign that finishing failed.
       c.writer.CloseAVI();
       return std::nullopt;
     },
     std::nullopt, "Failed to write frame to AVI file", -1},
    {"size limit",
     [](Context& c) {
       c.writer.SetFileSizeLimit(20000);  // room for 2 frames of 9216 bytes
       c.Open();
       EXPECT_EQ(c.WriteFrame(), 0);
       // Three frames need 27648 bytes for their pixels alone, over the limit of 20000. The
       // refusal leaves the first two readable.
       return c.WriteFrame();
     },
     18, "AVI file size limit reached", 2},
    {"encoded JPEG into an uncompressed file",
     [](Context& c) {
       c.Open();
       // No quality means the file takes no encoded JPEG, as the next call shows.
       EXPECT_EQ(c.writer.MjpgQuality(), std::nullopt);
       return c.writer.WriteEncodedJPG(c.jpeg, 64, 48);
     },
     19, "The frame data specified is not a valid image", 1},
    {"encoded JPEG of another size than the file's",
     [](Context& c) {
       c.writer.SetCompressorOptions("MJPG");
       // Must come before Open, because the file's codec is settled in InitialiseAVI and the test
       // starts out with the uncompressed text.
       c.Open();
       EXPECT_EQ(c.writer.MjpgQuality(), 75);
       EXPECT_EQ(c.writer.WriteEncodedJPG(c.jpeg, 64, 48), 0);  // taken as it is
       // The bytes are the same as before; the stated size alone differs from the file's 64 x 48
       // and is refused.
       return c.writer.WriteEncodedJPG(c.jpeg, 32, 24);
     },
     19, "The frame data specified is not a valid image", 2},
    {"CloseAVI keeps LastError",
     [](Context& c) {
       c.Open();
       const int16_t result = c.writer.WriteJPGFromFile(c.folder / "none.jpg");
       c.writer.CloseAVI();
       return result;
     },
     11, "Specified JPEG File could not be found", 1},
};

class Results : public ::testing::TestWithParam<ResultCase> {};

// Runs one case on a fresh folder and writer, then compares number, text and the frames left in
// the file. The writer's sink is wrapped, so cases can make the disk fail without touching the
// real one.
TEST_P(Results, NumberAndText) {
  const ResultCase& c = GetParam();
  testing::TempFolder folder;
  // Declared before the writer, whose opener and sink refer to it.
  SinkSwitches switches;
  AVIWriter writer;
  // Uncompressed, so a 64 x 48 frame takes 9216 bytes, which the size limit case counts on.
  writer.SetCompressorOptions("");
  writer.SetFileOpener([&switches](const std::string& path) -> std::unique_ptr<AviSink> {
    auto file = OpenAviFile(path);
    // A failed open is passed on as null, which the writer reports as result 5.
    if (!file) return nullptr;
    return std::make_unique<SwitchedSink>(std::move(file), switches);
  });
  Context context{folder, writer, switches, {}};
  ASSERT_TRUE(SaveJPGToBytes(SceneSection(64, 48, 1), context.jpeg, 80));
  ASSERT_TRUE(WriteFileBytes(folder / "still.jpg", context.jpeg));

  EXPECT_EQ(c.run(context), c.result);
  EXPECT_EQ(writer.LastError(), c.text);
  // Finishes the file before it is read back. For the cases that have closed it already this is a
  // second CloseAVI, which must not change the text either.
  writer.CloseAVI();
  EXPECT_EQ(writer.LastError(), c.text) << "CloseAVI changed LastError";

  // Cases with -1 are not read back, since they leave no finished file.
  if (c.framesInFile >= 0) {
    const auto read = ReadWithFfmpeg(folder / "out.avi", folder.Path());
    EXPECT_TRUE(read.problems.empty()) << ::testing::PrintToString(read.problems);
    EXPECT_EQ(read.readFrames, c.framesInFile);
    EXPECT_EQ(read.decodedFrames, c.framesInFile);
  }
}

INSTANTIATE_TEST_SUITE_P(AVIWriter, Results, ::testing::ValuesIn(kCases));

TEST(AVIWriter, PropertiesStartAtTheirDefaults) {
  AVIWriter writer;
  // NONE is not the same as an empty text: it leads to Motion JPEG, the empty text to uncompressed
  // frames.
  EXPECT_EQ(writer.CompressorOptions(), "NONE");
  EXPECT_EQ(writer.LastError(), "No Error");
  EXPECT_EQ(writer.FrameRate(), 5);
  EXPECT_EQ(writer.DisplayCompressionOptions(), 0);
  EXPECT_FALSE(writer.IsOpen());
}

}  // namespace
}  // namespace vorlane
