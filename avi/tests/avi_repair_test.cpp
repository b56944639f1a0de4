// A video cut by a crash: one written file cut at a table of places, repaired, then read back with
// ffprobe and ffmpeg. Every whole frame decodes, the duration is the frames' own, nothing past
// the cut is invented, and a file that is whole or cut inside its headers is left as it is.
#include "avi/avi_repair.h"

#include <gtest/gtest.h>

#include <cstring>

#include "avi/mjpg_encoder.h"
#include "avi/riff_avi_writer.h"
#include "avi/tests/ffmpeg_reader.h"
#include "avi/tests/frames.h"
#include "platform/files/files.h"
#include "testpeers/temp_folder.h"

namespace vorlane {
namespace {

using Verdict = AviRepairPlan::Verdict;

uint32_t U32At(const Bytes& bytes, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

struct Recording {
  Bytes killed;              // the file as it stood before the writer finished it
  Bytes finished;            // the same file finished
  std::vector<size_t> ends;  // where each frame's chunk ends, its pad byte included
  std::vector<size_t> oddDataEnds;  // where the data of an odd-sized frame ends, before its pad
  Bytes decoded;                    // every frame decoded, top-down bgr24
};

class AviRepair : public ::testing::Test {
 protected:
  static constexpr int kFrames = 6;
  static constexpr int kWidth = 96;
  static constexpr int kHeight = 64;

  // Writes six Motion JPEG frames at 5 per second, at least one of odd size.
  static void SetUpTestSuite() {
    recording_ = new Recording;
    testing::TempFolder folder;
    const std::string path = folder / "written.avi";
    MjpgEncoder encoder(75);
    RiffAviWriter writer;
    ASSERT_TRUE(writer.Open(OpenAviFile(path), encoder.Format(kWidth, kHeight, 5)));
    size_t end = 224;  // RIFF header, header list and the 'movi' list header
    for (uint32_t seed = 0; writer.FrameCount() < kFrames; ++seed) {
      const DIBSection scene = testing::SceneSection(kWidth, kHeight, seed);
      std::span<const uint8_t> chunk;
      ASSERT_TRUE(encoder.Encode({scene.Bits(), kWidth, kHeight, scene.BytesPerScanLine(), &scene}, chunk));
      const bool lastAndNoOddYet = writer.FrameCount() == kFrames - 1 && recording_->oddDataEnds.empty();
      if (lastAndNoOddYet && chunk.size() % 2 == 0) continue;
      ASSERT_EQ(writer.AppendFrame(chunk), RiffAviWriter::AppendResult::kWritten);
      if (chunk.size() % 2 == 1) recording_->oddDataEnds.push_back(end + 8 + chunk.size());
      end += 8 + chunk.size() + chunk.size() % 2;
      recording_->ends.push_back(end);
    }
    ASSERT_TRUE(ReadFileBytes(path, recording_->killed));
    ASSERT_TRUE(writer.Finish());
    ASSERT_TRUE(ReadFileBytes(path, recording_->finished));
    const auto read = testing::ReadWithFfmpeg(path, folder.Path());
    ASSERT_EQ(read.decodedFrames, kFrames);
    recording_->decoded = read.bgr24;
  }
  static void TearDownTestSuite() { delete recording_; }

  static Recording* recording_;
  testing::TempFolder folder_;
};

Recording* AviRepair::recording_ = nullptr;

// "0.400000" for two frames at 5 a second; "N/A" when ffprobe finds no duration.
std::string Duration(const std::string& path) {
  const testing::ProgramRun run = testing::RunProgram(
      {"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "default=noprint_wrappers=1:nokey=1", path});
  std::string text = run.out;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

TEST_F(AviRepair, TheKilledFileHasNoCountsAndNoIndex) {
  const Bytes& killed = recording_->killed;
  EXPECT_EQ(U32At(killed, 4), 216U);  // RIFF size: the headers alone
  EXPECT_EQ(U32At(killed, 48), 0U);   // avih total frames
  EXPECT_EQ(killed.size(), recording_->ends.back());
  testing::TempFolder folder;
  ASSERT_TRUE(WriteFileBytes(folder / "killed.avi", killed));
  EXPECT_EQ(Duration(folder / "killed.avi"), "N/A");
}

TEST_F(AviRepair, CutFilesKeepEveryWholeFrameAndNothingMore) {
  const Recording& r = *recording_;
  struct Cut {
    const char* where;
    const Bytes* file;
    size_t size;
    int frames;
  };
  const std::vector<Cut> cuts = {
      {"between frames 2 and 3", &r.killed, r.ends[1], 2},
      {"inside the chunk header of frame 3", &r.killed, r.ends[1] + 5, 2},
      {"inside frame 3", &r.killed, r.ends[2] - 20, 2},
      {"two bytes short of frame 3's end", &r.killed, r.ends[2] - 2, 2},
      {"before the pad byte of an odd frame", &r.killed, r.oddDataEnds[0], -1},
      {"killed with every frame written", &r.killed, r.killed.size(), kFrames},
      {"inside the index of the finished file", &r.finished, r.finished.size() - 20, kFrames},
      {"after the first index entry", &r.finished, r.ends.back() + 8 + 16, kFrames},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.where);
    int frames = cut.frames;
    if (frames < 0) {  // the frame whose data ends there is whole
      frames = 0;
      while (r.ends[static_cast<size_t>(frames)] < cut.size) ++frames;
      ++frames;
    }
    const std::string path = folder_ / "cut.avi";
    ASSERT_TRUE(WriteFileBytes(path, Bytes(cut.file->begin(), cut.file->begin() + static_cast<long>(cut.size))));

    const AviRepairResult result = RepairAviFile(path);
    EXPECT_EQ(result.verdict, Verdict::kRepair);
    EXPECT_TRUE(result.repaired) << result.why;
    EXPECT_EQ(result.frames, static_cast<uint32_t>(frames));
    EXPECT_EQ(RepairAviFile(path).verdict, Verdict::kWhole);

    Bytes repaired;
    ASSERT_TRUE(ReadFileBytes(path, repaired));
    EXPECT_EQ(U32At(repaired, 4) + 8, repaired.size());
    EXPECT_EQ(U32At(repaired, 48), static_cast<uint32_t>(frames));  // avih
    EXPECT_EQ(U32At(repaired, 140), static_cast<uint32_t>(frames));  // strh length
    if (frames == kFrames) {
      EXPECT_EQ(repaired, r.finished);
    }

    if (frames == 0) continue;  // ffprobe has no stream length to show for an empty file
    const auto read = testing::ReadWithFfmpeg(path, folder_.Path());
    EXPECT_TRUE(read.problems.empty()) << ::testing::PrintToString(read.problems);
    EXPECT_EQ(read.readFrames, frames);
    EXPECT_EQ(read.decodedFrames, frames);
    const size_t frameBytes = size_t{kWidth} * kHeight * 3;
    EXPECT_TRUE(read.bgr24 == Bytes(r.decoded.begin(), r.decoded.begin() + static_cast<long>(frameBytes * frames)));
    char duration[16];
    std::snprintf(duration, sizeof duration, "%.6f", frames / 5.0);
    EXPECT_EQ(Duration(path), duration);
  }
}

TEST_F(AviRepair, WholeForeignAndHeaderCutFilesAreLeftAsTheyAre) {
  const Recording& r = *recording_;
  // The headers as the writer opens the file (RIFF size 216), then a second RIFF list.
  const Bytes headers(r.killed.begin(), r.killed.begin() + 224);
  Bytes openDml = headers;
  for (const uint8_t byte : Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', 'X'}) openDml.push_back(byte);
  struct Case {
    const char* what;
    Bytes bytes;
    Verdict verdict;
  };
  const std::vector<Case> cases = {
      {"finished", r.finished, Verdict::kWhole},
      {"headers alone, as opened", headers, Verdict::kWhole},
      {"cut inside the main header", Bytes(r.killed.begin(), r.killed.begin() + 100), Verdict::kUnrepairable},
      {"cut inside the 'movi' list header", Bytes(r.killed.begin(), r.killed.begin() + 220), Verdict::kUnrepairable},
      {"a RIFF list after the first", openDml, Verdict::kNotAvi},
      {"a WAVE file", Bytes{'R', 'I', 'F', 'F', 0x24, 0, 0, 0, 'W', 'A', 'V', 'E'}, Verdict::kNotAvi},
      {"empty", Bytes{}, Verdict::kNotAvi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder_ / "other.avi";
    ASSERT_TRUE(WriteFileBytes(path, c.bytes));
    const AviRepairResult result = RepairAviFile(path);
    EXPECT_EQ(result.verdict, c.verdict);
    EXPECT_FALSE(result.repaired);
    EXPECT_EQ(result.verdict == Verdict::kWhole, result.why.empty()) << result.why;
    Bytes after;
    ASSERT_TRUE(ReadFileBytes(path, after));
    EXPECT_EQ(after, c.bytes);
  }
}

}  // namespace
}  // namespace vorlane
