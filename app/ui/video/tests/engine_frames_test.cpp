// The real detection loop drives the windows: a made-up camera gives a new frame on every grab,
// and after each detect tick the motion window shows that frame, with the overlay on top.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include <memory>

#include "app/engine/engine.h"
#include "app/engine/macros.h"
#include "app/engine/sources/synthetic_frame_source.h"
#include "app/engine/tests/engine_fakes.h"
#include "app/engine/tests/fake_tool_windows.h"
#include "app/engine/tests/scripted_motion_detector.h"
#include "app/engine/detection/triggers.h"
#include "app/settings/settings.h"
#include "app/settings/tests/program_folder_fixture.h"
#include "app/ui/video/video_stream_windows.h"

namespace vorlane::testing {
namespace {

constexpr int32_t kWidth = 352;
constexpr int32_t kHeight = 288;
constexpr QRgb kOverlayBox = qRgb(0, 0, 128);  // stored as 0x800000, red in the lowest byte

// Joins a real Engine to the real video windows. Camera, detector and timers are under the test's
// control, so a tick runs only when the test calls it.
class EngineFramesTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    folders_ = Folders::Of(folder_);
    settings_.SetServices({.clock = &clock_, .folders = &folders_});
    settings_.CurrentProfile = "Porch";
    settings_.DetectionMode = 2;
    settings_.DetectionSaveImages = false;
    // Cross hairs stay off here and in the overlay, because ExpectFrameShown compares the area
    // above the text line with the raw frame and extra drawing would break the match.
    settings_.DetectionTrackCrossHairs = false;
    settings_.DetectionLogicTrigger = 10;
    settings_.DetectionLogicLevel = 20;
    settings_.DetectionCloudFilterLevel = 1;
    settings_.DetectionBlockSize = 4;
    settings_.DetectionStepSize = 4;
    settings_.OverlayCrossHairs = false;
    settings_.OverlayEnabled = true;
    settings_.OverlayText = "Porch camera";
    settings_.OverlayBackground = true;
    settings_.OverlayBackgroundColour = 0x800000;
    settings_.OverlayPosH = -1;
    settings_.OverlayPosV = 1;
    InstallMacroSources({.settings = &settings_, .clock = &clock_});
    engine_ = std::make_unique<Engine>(parts_.Services(settings_, clock_, capture_, windows_, detector_),
                                       HandFiredTimers());
    engine_->AttachMain(main_);
    // Engine and windows refer to each other: the engine is built with the windows, which then get
    // the engine before they load.
    windows_.AttachEngine(*engine_);
    windows_.AttachMain(main_);
    windows_.Load();
    ASSERT_TRUE(capture_.Connect("Synthetic", ""));
    engine_->State().DeviceConnected = true;
    windows_.SetButtonPressed("motion", true);
    windows_.SetVisible(true);
    engine_->GrabFrame();
    // Level 0 shows the picture at its own size, which the pixel by pixel comparison needs.
    windows_.Zoom(0);
  }
  void TearDown() override {
    // The engine goes first, while the macro sources and the parts it was built with are still
    // there.
    engine_.reset();
    // The installed sources point at settings_ and clock_, which end with the fixture, so an empty
    // set replaces them.
    InstallMacroSources({});
    ProgramFolderTest::TearDown();
  }

  static Engine::Timers HandFiredTimers() {
    Engine::Timers timers;
    for (auto* timer : {&timers.detect, &timers.sched, &timers.reconnect, &timers.ptz, &timers.roaming})
      *timer = std::make_unique<ManualEngineTimer>(std::chrono::milliseconds(1000));
    return timers;
  }

  // What the display shows inside its border.
  QImage Shown() {
    DisplayFrame* display = windows_.Motion().DisplayFrame();
    // Cutting to contentsRect drops the border, so pixel (0, 0) here is pixel (0, 0) of the frame.
    // RGB32 pixels read back with full alpha, as qRgb makes them, so whole values can be compared.
    return display->grab().toImage().copy(display->contentsRect()).convertToFormat(QImage::Format_RGB32);
  }
  QRgb FramePixel(int x, int y) const {
    const DIBSection& frame = capture_.Picture();
    // Rows are stored bottom-up: at height 288, y 0 reads row 287. The bytes run blue, green, red,
    // hence p[2] first.
    const uint8_t* p = frame.PointerToPixel(x, frame.Height() - 1 - y);
    return qRgb(p[2], p[1], p[0]);
  }
  // Every 7th pixel above the overlay's line matches the frame; the line holds the overlay's box.
  void ExpectFrameShown(const char* when) {
    const QImage shown = Shown();
    ASSERT_EQ(shown.size(), QSize(kWidth, kHeight)) << when;
    // The overlay's line takes the lowest 24 rows: 288 - 24 = 264, so the last row compared in
    // steps of 7 is 259.
    const int overlayTop = kHeight - 24;
    for (int y = 0; y < overlayTop; y += 7)
      for (int x = 0; x < kWidth; x += 7)
        ASSERT_EQ(shown.pixel(x, y), FramePixel(x, y)) << when << " at " << x << "," << y;
    // The area searched has 24 x 40 = 960 pixels. The text may cover part of the box, so just over
    // 40 exact matches are enough.
    int boxPixels = 0;
    for (int y = overlayTop; y < kHeight; ++y)
      for (int x = 0; x < 40; ++x) boxPixels += shown.pixel(x, y) == kOverlayBox;
    EXPECT_GT(boxPixels, 40) << when;
  }

  Folders folders_;
  Settings settings_;
  CallLog calls_;
  // The moving box makes successive frames differ; without it the comparison with the first
  // picture would prove nothing.
  SyntheticFrameSource capture_{SyntheticScene{.width = kWidth, .height = kHeight, .movingBox = true}};
  FakeToolWindows tools_;
  FakeEngineParts parts_{calls_, clock_};
  VideoStreamWindows windows_{{settings_, capture_, parts_.ptz, tools_}};
  ScriptedMotionDetector detector_;
  FakeMainWindow main_{calls_};
  std::unique_ptr<Engine> engine_;
};

TEST_F(EngineFramesTest, EveryTickShowsItsOwnFrameAndTheLampFollowsTheTriggers) {
  engine_->SetMonitoring(true);
  EXPECT_EQ(windows_.Monitor().Light(), MotionLight::Green);

  detector_.Push({});  // the first frame after the start is skipped
  engine_->DetectTimer_Timer();
  ExpectFrameShown("first tick");
  const QImage first = Shown();
  EXPECT_EQ(windows_.Monitor().Light(), MotionLight::Green);

  detector_.Push({.moving = 20, .checked = 100, .sumX = 200, .sumY = 200});
  engine_->DetectTimer_Timer();
  ExpectFrameShown("triggered tick");
  EXPECT_NE(Shown(), first);  // a new frame, not the last one again
  EXPECT_EQ(windows_.Monitor().Light(), MotionLight::Red);
  // One grab in SetUp and one for each of the two ticks.
  EXPECT_EQ(capture_.FramesDelivered(), 3);

  // Nothing was pushed for this tick, and the lamp has to fall back from red.
  engine_->DetectTimer_Timer();
  ExpectFrameShown("quiet tick");
  EXPECT_EQ(windows_.Monitor().Light(), MotionLight::Green);
}

}  // namespace
}  // namespace vorlane::testing
