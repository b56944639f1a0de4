// Which codec a file gets, the chooser seam, and ChooseCompression's text.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "avi/avi_writer.h"
#include "avi/dib_encoder.h"
#include "avi/encoder_registry.h"
#include "avi/mjpg_encoder.h"
#include "avi/tests/ffmpeg_reader.h"
#include "avi/tests/frames.h"
#include "testpeers/temp_folder.h"

namespace vorlane {
namespace {

using testing::ReadWithFfmpeg;
using testing::SceneSection;

// Answers the chooser with a set choice, or cancels; remembers what it was shown.
class ScriptedUi final : public AviWriterUi {
 public:
  std::optional<CompressorChoice> answer;  // nullopt: Cancel
  int16_t answerRate = 0;
  CompressorChoice shown;
  int16_t shownRate = 0;
  int calls = 0;
  int aboutBoxes = 0;

  bool ChooseCodec(CompressorChoice& choice, int16_t& frameRate) override {
    ++calls;
    shown = choice;
    // Both values are recorded before the answer is looked at, so a test can check what a
    // cancelled chooser was shown.
    shownRate = frameRate;
    // Cancel leaves both references as they came in.
    if (!answer) return false;
    choice = *answer;
    frameRate = answerRate;
    return true;
  }
  void AboutBox() override { ++aboutBoxes; }
};

struct CodecCase {
  const char* options;
  const char* codec;      // as ffprobe names it
  const char* logNames;   // a text the one log line holds, or null for no line
};

// GoogleTest calls this overload to name a failing case; without it the report would show the
// struct's raw bytes.
void PrintTo(const CodecCase& c, std::ostream* out) { *out << '"' << c.options << '"'; }

class CodecFromOptions : public ::testing::TestWithParam<CodecCase> {};

// Writes one frame with the given options text, then checks three things apart: the text is kept
// as set even when another codec is used, the log holds one line or none, and ffmpeg finds the
// expected codec in the file.
TEST_P(CodecFromOptions, PicksTheEncoderAndKeepsTheText) {
  const CodecCase& c = GetParam();
  testing::TempFolder folder;
  std::vector<std::string> log;
  // The callback holds a reference to the log, which is declared first and so outlives the writer.
  AVIWriter writer([&log](const std::string& line) { log.push_back(line); });
  writer.SetCompressorOptions(c.options);
  // The last argument 1 takes the codec from the options text; the tests further down pass 0 to
  // bring up the chooser.
  ASSERT_EQ(writer.InitialiseAVI(folder / "out.avi", 48, 32, 5, 1), 0);
  ASSERT_EQ(writer.WriteBMPFromPtr(SceneSection(48, 32, 1)), 0);
  writer.CloseAVI();

  EXPECT_EQ(writer.CompressorOptions(), c.options);
  if (c.logNames) {
    // Stops the test here when the count is wrong, so that log[0] below exists.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(c.logNames), std::string::npos) << log[0];
  } else {
    // The message is built only on failure, and then the log has a first line to show.
    EXPECT_TRUE(log.empty()) << log[0];
  }
  const auto read = ReadWithFfmpeg(folder / "out.avi", folder.Path());
  EXPECT_TRUE(read.problems.empty()) << ::testing::PrintToString(read.problems);
  EXPECT_EQ(read.codec, c.codec);
  EXPECT_EQ(read.decodedFrames, 1);
}

// Numbers in the text are hex with the low byte first. The last case ends in FFFFFF7F, a state
// size of 2147483647 bytes with no state behind it, so its text is refused even though MJPG itself
// is known. The file is Motion JPEG either way, and the log line is what tells the two apart.
INSTANTIATE_TEST_SUITE_P(
    AVIWriter, CodecFromOptions,
    ::testing::Values(CodecCase{"", "rawvideo", nullptr}, CodecCase{"MJPG", "mjpeg", nullptr},
                      CodecCase{"dib 000000004C1D00000000000000000000", "rawvideo", nullptr},
                      CodecCase{"NONE", "mjpeg", "\"NONE\""},
                      CodecCase{"iv32040000006419000000b00400", "mjpeg", "\"iv32\""},
                      CodecCase{"cvid", "mjpeg", "\"cvid\""},
                      CodecCase{"MJ\n\n", "mjpeg", "\"MJ??\""},  // odd bytes never reach the log as they are
                      CodecCase{"MJPG000000004C1D000000000000FFFFFF7F", "mjpeg", "cannot be read"}));

TEST(AVIWriter, AMissingCodecIsLoggedOnceUntilTheOptionsWork) {
  testing::TempFolder folder;
  std::vector<std::string> log;
  AVIWriter writer([&log](const std::string& line) { log.push_back(line); });
  // Each call sets the options anew and starts the same file over, without writing a frame. A
  // failed ASSERT leaves just this lambda, not the whole test.
  const auto writeFile = [&](const char* options) {
    writer.SetCompressorOptions(options);
    ASSERT_EQ(writer.InitialiseAVI(folder / "out.avi", 48, 32, 5, 1), 0);
    writer.CloseAVI();
  };
  const std::string iv32 = "AVI codec \"iv32\" is not available: writing Motion JPEG";
  const std::string cvid = "AVI codec \"cvid\" is not available: writing Motion JPEG";
  // The first iv32 is logged and its two repeats are not. cvid is a new name, so it is logged
  // once. MJPG works and clears the memory, so the last cvid is logged again: three lines from
  // eight files.
  for (const char* options : {"iv32", "iv32", "iv32", "cvid", "cvid", "MJPG", "MJPG", "cvid"}) writeFile(options);
  EXPECT_EQ(log, (std::vector<std::string>{iv32, cvid, cvid}));
}

TEST(AVIWriter, EncoderForFourCCAndQuality) {
  struct Case {
    const char* fourCC;
    uint32_t quality;
    int jpegQuality;  // 0: uncompressed; -1: none
  };
  // Quality comes in hundredths of a percent and is rounded: 7549 gives 75 and 7550 gives 76. Zero
  // stands for the default 75, while 49 would round to 0 and is raised to 1. UINT32_MAX must end
  // at 100; adding 50 to it in 32 bits would wrap round to 49 and give 0. Letter case does not
  // matter, but the code needs its four characters, so DIB without the space finds no encoder.
  const Case cases[] = {{"MJPG", 0, 75},    {"mjpg", 7500, 75}, {"MJPG", 7549, 75}, {"MJPG", 7550, 76},
                        {"MJPG", 49, 1},    {"MJPG", 10000, 100}, {"MJPG", UINT32_MAX, 100},
                        {"DIB ", 7500, 0},  {"dib ", 0, 0},     {"DIB", 0, -1},     {"cvid", 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.fourCC << " " << c.quality);
    auto encoder = CreateEncoder(c.fourCC, c.quality);
    if (c.jpegQuality < 0) {
      EXPECT_EQ(encoder, nullptr);
    } else if (c.jpegQuality == 0) {
      EXPECT_NE(dynamic_cast<DibEncoder*>(encoder.get()), nullptr);
    } else {
      auto* mjpg = dynamic_cast<MjpgEncoder*>(encoder.get());
      // Quality() is called through this pointer next, so a wrong encoder type has to end the test
      // here.
      ASSERT_NE(mjpg, nullptr);
      EXPECT_EQ(mjpg->Quality(), c.jpegQuality);
    }
  }
}

TEST(AVIWriter, ChooserAtInitialiseCanCancel) {
  testing::TempFolder folder;
  AVIWriter writer;
  // With no chooser attached, asking for one gives the same number and text as a cancelled one.
  EXPECT_EQ(writer.InitialiseAVI(folder / "none.avi", 48, 32, 5, 0), 7);
  EXPECT_EQ(writer.LastError(), "Failed to acquire suitable compression options");

  ScriptedUi ui;
  writer.SetUi(&ui);
  writer.SetCompressorOptions("");
  // 9 differs from the 5 passed to InitialiseAVI, so the check on shownRate tells which of the two
  // rates the chooser gets.
  writer.SetFrameRate(9);
  EXPECT_EQ(writer.InitialiseAVI(folder / "cancelled.avi", 48, 32, 5, 0), 7);
  EXPECT_EQ(writer.LastError(), "Failed to acquire suitable compression options");
  EXPECT_EQ(writer.FrameRate(), 9);
  EXPECT_FALSE(writer.IsOpen());
  // The empty text stands for uncompressed frames, key frame every 5, quality 75.
  EXPECT_TRUE(ui.shown.valid);
  EXPECT_EQ(ui.shown.fourCC, "DIB ");
  EXPECT_EQ(ui.shown.keyFrameInterval, 5u);
  EXPECT_EQ(ui.shown.quality, 75u);
  EXPECT_EQ(ui.shownRate, 9);
  // Neither refused call may leave a file behind, not even an empty one.
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(AVIWriter, ChooserAtInitialiseGivesTheFileItsCodec) {
  testing::TempFolder folder;
  ScriptedUi ui;
  ui.answer = CompressorChoice{true, "DIB ", 0, 0, 5000, {}};
  // 12 differs from the file's rate of 5, to show that the chosen rate goes to the FrameRate
  // property and not into the file being opened.
  ui.answerRate = 12;
  AVIWriter writer({}, &ui);
  writer.SetCompressorOptions("iv32040000006419000000b00400");
  ASSERT_EQ(writer.InitialiseAVI(folder / "out.avi", 48, 32, 5, 0), 0);
  ASSERT_EQ(writer.WriteBMPFromPtr(SceneSection(48, 32, 1)), 0);
  writer.CloseAVI();

  EXPECT_EQ(ui.shown.fourCC, "iv32");
  EXPECT_EQ(ui.shown.keyFrameInterval, 4u);
  // The text holds 64190000, low byte first, which is 0x1964 or 6500.
  EXPECT_EQ(ui.shown.quality, 6500u);
  EXPECT_EQ(ui.shown.dataRate, 0u);  // the text's bytes per second are not used for a file
  EXPECT_EQ(writer.FrameRate(), 12);
  // A choice made while opening a file holds for that file; the stored text stays, unlike after
  // ChooseCompression.
  EXPECT_EQ(writer.CompressorOptions(), "iv32040000006419000000b00400");
  const auto read = ReadWithFfmpeg(folder / "out.avi", folder.Path());
  EXPECT_TRUE(read.problems.empty()) << ::testing::PrintToString(read.problems);
  EXPECT_EQ(read.codec, "rawvideo");
  EXPECT_EQ(read.frameRate, "5/1");  // the file's own rate
}

TEST(AVIWriter, ChooseCompressionWritesTheText) {
  ScriptedUi ui;
  AVIWriter writer({}, &ui);
  writer.SetLastError("kept");

  ui.answer = CompressorChoice{true, "MJPG", 0, 0, 7500, {}};
  ui.answerRate = 30;
  EXPECT_EQ(writer.ChooseCompression(), 0);
  EXPECT_TRUE(ui.shown.valid);  // "NONE" names a codec the chooser does not list
  EXPECT_EQ(ui.shown.fourCC, "NONE");
  // 7500 is 0x1D4C, written low byte first as 4C1D0000. The other fields are 0, including the
  // state size at the end.
  EXPECT_EQ(writer.CompressorOptions(), "MJPG000000004C1D00000000000000000000");
  EXPECT_EQ(writer.FrameRate(), 30);
  // Success does not reset LastError here.
  EXPECT_EQ(writer.LastError(), "kept");

  // A stored state reaches the chooser and comes back in the text.
  writer.SetCompressorOptions("cvid050000001027000000B004000300000000AB7F");
  ui.answer = CompressorChoice{true, "cvid", 0, 0, 10000, {0x00, 0xAB, 0x7F}};
  EXPECT_EQ(writer.ChooseCompression(), 0);
  EXPECT_TRUE(ui.shown.valid);
  EXPECT_EQ(ui.shown.keyFrameInterval, 5u);
  // The text holds 00B00400, which is 0x0004B000 or 307200 bytes per second; the chooser gets it
  // in units of 1024 bytes, so 300.
  EXPECT_EQ(ui.shown.dataRate, 300u);
  EXPECT_EQ(ui.shown.state, (Bytes{0x00, 0xAB, 0x7F}));
  // The text is built from the answer alone: the old key frame interval 5 and data rate 300 become
  // 0 because the answer has 0 there. 10000 is 0x2710, hence 10270000, and the state size 3 comes
  // before its three bytes.
  EXPECT_EQ(writer.CompressorOptions(), "cvid0000000010270000000000000300000000AB7F");

  // Empty and unreadable texts give a record without a choice.
  for (const char* text : {"", "cvid00000000000000000000000002000000AB"}) {
    // The second text promises a state of 2 bytes and carries one. The options are set in each
    // pass because the call before has replaced them with the answer's text.
    writer.SetCompressorOptions(text);
    EXPECT_EQ(writer.ChooseCompression(), 0);
    EXPECT_FALSE(ui.shown.valid) << text;
    EXPECT_TRUE(ui.shown.state.empty());
  }
}

TEST(AVIWriter, ChooseCompressionCancelledChangesNothing) {
  ScriptedUi ui;
  // The casts give both list entries one type, without which the loop's list could not be deduced.
  for (AviWriterUi* seam : {static_cast<AviWriterUi*>(nullptr), static_cast<AviWriterUi*>(&ui)}) {
    AVIWriter writer({}, seam);
    writer.SetCompressorOptions("iv32040000006419000000b00400");
    writer.SetFrameRate(7);
    // A missing chooser and a cancelled one must look the same to the caller.
    EXPECT_EQ(writer.ChooseCompression(), 7);
    EXPECT_EQ(writer.LastError(), "User cancelled compressor selection");
    EXPECT_EQ(writer.CompressorOptions(), "iv32040000006419000000b00400");
    EXPECT_EQ(writer.FrameRate(), 7);
    writer.AboutBox();
  }
  // Both counts come from the second pass; with no chooser attached, AboutBox does nothing.
  EXPECT_EQ(ui.calls, 1);
  EXPECT_EQ(ui.aboutBoxes, 1);
}

}  // namespace
}  // namespace vorlane
