// The vorlane-avi harness turns a folder of stills into a file players open.
#include <gtest/gtest.h>

#include "avi/tests/ffmpeg_reader.h"
#include "avi/tests/frames.h"
#include "imaging/intel_jpeg_library.h"
#include "platform/files/files.h"
#include "testpeers/temp_folder.h"

namespace vorlane {
namespace {

using testing::ReadWithFfmpeg;
using testing::RunProgram;

// Runs the vorlane-avi program as a separate process and judges it from outside, by its exit code,
// its error output and what ffmpeg reads back from the file. One test hands it four stills, one of
// another size and one damaged, and expects a finished file all the same. The other hands it
// argument lists it has to refuse with its usage text.
TEST(AviTool, WritesStillsAtTheFirstImagesSize) {
  testing::TempFolder folder;
  std::vector<std::string> command = {VORLANE_AVI_TOOL, "--fps", "5", folder / "day.avi"};
  for (int i = 0; i < 4; ++i) {
    Bytes jpeg;
    // Still 2 is 320 x 240 and the others are 160 x 120, so the size checks below show that the
    // larger still is fitted to the first.
    ASSERT_TRUE(SaveJPGToBytes(testing::SceneSection(i == 2 ? 320 : 160, i == 2 ? 240 : 120, i), jpeg, 85));
    if (i == 3) jpeg.resize(40);  // a damaged still is skipped
    const std::string still = folder / ("24031512000" + std::to_string(i) + "0.jpg");
    ASSERT_TRUE(WriteFileBytes(still, jpeg));
    command.push_back(still);
  }
  const auto run = RunProgram(command);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("skipped"), std::string::npos) << run.err;

  const auto read = ReadWithFfmpeg(folder / "day.avi", folder.Path());
  EXPECT_TRUE(read.problems.empty()) << ::testing::PrintToString(read.problems);
  EXPECT_EQ(read.codec, "mjpeg");
  EXPECT_EQ(read.width, 160);
  EXPECT_EQ(read.height, 120);
  EXPECT_EQ(read.frameRate, "5/1");
  // Four stills less the cut one; the larger still counts.
  EXPECT_EQ(read.readFrames, 3);
}

TEST(AviTool, RefusesBadArguments) {
  // The rate 5x shows that text behind the digits is not ignored.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, {"out.avi"}, {"--codec", "cvid", "out.avi", "a.jpg"}, {"--fps", "0", "o.avi", "a.jpg"},
        {"--fps", "5x", "o.avi", "a.jpg"}, {"--frames", "out.avi", "a.jpg"}}) {
    std::vector<std::string> command = {VORLANE_AVI_TOOL};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto run = RunProgram(command);
    EXPECT_EQ(run.exitCode, 2) << ::testing::PrintToString(arguments);
    EXPECT_NE(run.err.find("usage:"), std::string::npos);
  }
}

}  // namespace
}  // namespace vorlane
