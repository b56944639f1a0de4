/*
 * Checks the zoom view that sizes the live and motion windows and draws the enlarged motion
 * picture. A painted capture supplies the frames, and the recording engine and PTZ controller note
 * what the view asks of them. Levels are powers of two: level 2 shows a pixel as 4 x 4, level -3
 * shrinks eight times, and control sizes add 4 pixels of border. A test sets its settings, calls
 * Show to fix the video size and both levels, then acts and reads back sizes, pixels or recorded
 * requests.
 */
#include "app/engine/view/zoom_view.h"

#include <gtest/gtest.h>

#include <QColor>
#include <set>

#include "app/engine/macros.h"
#include "app/engine/tests/zoom_fakes.h"
#include "app/settings/settings.h"
#include "app/settings/tests/program_folder_fixture.h"

namespace vorlane {
namespace {

using testing::PaintedCapture;
using testing::RecordingEngine;
using testing::RecordingPTZ;
using testing::SetPixel;

// The view is given the settings, capture and PTZ fakes on construction, so it is declared after
// them and destroyed before them.
class ZoomViewTest : public testing::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // The macro sources point at members of this fixture, so TearDown must clear them before those
    // members are gone.
    InstallMacroSources({.settings = &settings_, .clock = &clock_});
    view_.AttachEngine(engine_);
    view_.LayoutChanged = [this] { ++layouts_; };
    // The motion picture is read from the capture's own frame, so painting that frame is enough to
    // change what the view draws next.
    view_.SetMotionFrame(capture_.Frame());
    view_.SetMotionWindowVisible(true);
  }
  void TearDown() override {
    InstallMacroSources({});
    ProgramFolderTest::TearDown();
  }

  // A video of the size at the live level, shown at the motion level.
  void Show(int32_t width, int32_t height, int32_t live, int32_t motion) {
    capture_.SetSize(width, height);
    // Zoom writes the clamped level back into its argument, here only the local copy.
    view_.Zoom(live);
    view_.SetZoomLevel(motion);
  }

  // Neighbouring pixels are pure black and white, so any blending while scaling would show up as
  // grey.
  void Checkerboard() {
    DIBSection& frame = capture_.Frame();
    for (int y = 0; y < frame.Height(); ++y)
      for (int x = 0; x < frame.Width(); ++x) {
        const uint8_t v = (x + y) % 2 ? 255 : 0;
        SetPixel(frame, x, y, v, v, v);
      }
  }

  // Returns the frame's pixel with y = 0 at the top. Rows are stored bottom up and bytes run blue,
  // green, red, hence the flipped row and the reversed order. The cast is needed because Frame is
  // not const; the pixel is only read.
  QRgb Source(int x, int y) const {
    const uint8_t* p = const_cast<PaintedCapture&>(capture_).Frame().PointerToPixel(x, capture_.VideoHeight() - 1 - y);
    return qRgb(p[2], p[1], p[0]);
  }

  // The base fixture's boxes_ collects message box requests, so an empty list means the view
  // raised none.
  bool NoErrorReported() const { return boxes_.Requests().empty(); }

  Settings settings_;
  PaintedCapture capture_;
  RecordingEngine engine_;
  RecordingPTZ ptz_;
  ZoomView view_{settings_, capture_, ptz_};
  int layouts_ = 0;
};

TEST_F(ZoomViewTest, ZoomInAtTwoStaysAtTwoButLaysOutClosesTheAviAndCancelsTheZoomBack) {
  settings_.TimespanSaveAs = 1;
  settings_.TimespanEnabled = true;
  Show(352, 288, 2, 2);
  // Set after Show, whose own resize would otherwise already have closed the AVI.
  engine_.aviOpen = true;
  engine_.zoomBackPending = true;
  const int layoutsBefore = layouts_;

  view_.ClickZoom(Toolbar::Live, ZoomStep::In);

  EXPECT_EQ(view_.Zoomed(), 2);
  EXPECT_GT(layouts_, layoutsBefore);
  EXPECT_EQ(engine_.aviCloses, 1);
  EXPECT_FALSE(engine_.zoomBackPending);
  EXPECT_FALSE(view_.Button(Toolbar::Live, "zoomin").enabled);
  EXPECT_EQ(view_.LiveControlSize(), QSize(352 * 4 + 4, 288 * 4 + 4));
}

// The live level runs from -3 to 2. Zoom out is disabled at the bottom, native at 0 and zoom in at
// the top, and a level beyond the range must give the same buttons as its limit.
TEST_F(ZoomViewTest, ZoomTellsTheCallerTheClampedLevelAndEnablesButtonsFromTheAskedOne) {
  struct Case {
    int32_t asked;
    int32_t clamped;
    bool out, native, in;
  };
  for (const Case& c : {Case{-5, -3, false, true, true}, Case{-3, -3, false, true, true},
                        Case{0, 0, true, false, true}, Case{2, 2, true, true, false}, Case{7, 2, true, true, false}}) {
    int32_t state = c.asked;
    view_.Zoom(state);
    EXPECT_EQ(state, c.clamped) << c.asked;
    EXPECT_EQ(view_.Zoomed(), c.clamped) << c.asked;
    EXPECT_EQ(view_.Button(Toolbar::Live, "zoomout").enabled, c.out) << c.asked;
    EXPECT_EQ(view_.Button(Toolbar::Live, "zoomnative").enabled, c.native) << c.asked;
    EXPECT_EQ(view_.Button(Toolbar::Live, "zoomin").enabled, c.in) << c.asked;
  }
}

// At level -3 the control is 352 / 8 + 4 = 48 by 288 / 8 + 4 = 40. The windows stay wider, at 206
// and 133, and add 42 to the height.
TEST_F(ZoomViewTest, SmallestLiveZoomKeepsTheWindowAtItsNarrowestWidth) {
  Show(352, 288, -3, -3);
  EXPECT_EQ(view_.LiveControlSize(), QSize(48, 40));
  EXPECT_EQ(view_.LiveInnerSize(), QSize(206, 42 + 40));
  EXPECT_EQ(view_.DisplaySize(), QSize(48, 40));
  EXPECT_EQ(view_.MotionInnerSize(), QSize(133, 42 + 40));
}

// Live going from 0 to 1 takes motion from 1 to 2, keeping the distance between them. In the
// second half the pending zoom-back, with DetectionZoomMotion on, leaves motion at 1, and the
// click still cancels the zoom-back.
TEST_F(ZoomViewTest, LiveZoomCarriesTheMotionOffsetUnlessAnAutomaticZoomIsPending) {
  Show(352, 288, 0, 1);
  view_.ClickZoom(Toolbar::Live, ZoomStep::In);
  EXPECT_EQ(view_.ZoomLevel(), 2);

  settings_.DetectionZoomMotion = true;
  Show(352, 288, 0, 1);
  engine_.zoomBackPending = true;
  view_.ClickZoom(Toolbar::Live, ZoomStep::In);
  EXPECT_EQ(view_.Zoomed(), 1);
  EXPECT_EQ(view_.ZoomLevel(), 1);
  EXPECT_FALSE(engine_.zoomBackPending);
}

// Level 2 would need 1408 pixels across, but the display stops at the live control's size and
// shows a part of the picture instead. That part is 352 / 4 = 88 by 288 / 4 = 72. Around (176,
// 144) it starts at 176 - 44 = 132 and 144 - 36 = 108. Its start is held between 0 and 352 - 88 =
// 264 across, and 0 and 288 - 72 = 216 down.
TEST_F(ZoomViewTest, MotionAboveLiveIsCappedAtTheLiveControlAndStaysInsideThePicture) {
  Show(352, 288, 0, 2);
  EXPECT_EQ(view_.DisplaySize(), view_.LiveControlSize());
  EXPECT_EQ(view_.DisplayInnerSize(), QSize(352, 288));

  struct Case {
    int32_t cx, cy;
    SourceRect expected;
  };
  for (const Case& c : {Case{176, 144, {132, 108, 88, 72}}, Case{0, 0, {0, 0, 88, 72}},
                        Case{350, 280, {264, 216, 88, 72}}, Case{-50, 500, {0, 216, 88, 72}}}) {
    SourceRect s = ZoomSource(352, 288, 2, c.cx, c.cy, 352, 288);
    EXPECT_EQ(s.x, c.expected.x) << c.cx;
    EXPECT_EQ(s.y, c.expected.y) << c.cy;
    EXPECT_EQ(s.width, c.expected.width);
    EXPECT_EQ(s.height, c.expected.height);
  }
}

// Rounding halves upwards would give 3 instead of 2 for the first width.
TEST_F(ZoomViewTest, SourceSizeRoundsHalvesToEvenAndStaysAtLeastOnePixelInsideThePicture) {
  struct Case {
    int32_t dw, dh, level, pictureWidth, pictureHeight;
    int32_t sw, sh;
  };
  for (const Case& c : {
           Case{5, 7, 1, 100, 100, 2, 4},     // 2.5 -> 2, 3.5 -> 4
           Case{9, 11, 1, 100, 100, 4, 6},    // 4.5 -> 4, 5.5 -> 6
           Case{10, 6, 2, 100, 100, 2, 2},    // 2.5 -> 2, 1.5 -> 2
           Case{1, 1, 2, 100, 100, 1, 1},     // 0.25 -> 0, kept at 1
           Case{44, 36, -3, 350, 288, 350, 288},  // 352 wider than the picture: the whole picture
       }) {
    SourceRect s = ZoomSource(c.dw, c.dh, c.level, 0, 0, c.pictureWidth, c.pictureHeight);
    EXPECT_EQ(s.width, c.sw) << c.dw << " at " << c.level;
    EXPECT_EQ(s.height, c.sh) << c.dh << " at " << c.level;
    EXPECT_GE(s.x, 0);
    EXPECT_LE(s.x + s.width, c.pictureWidth);
  }
  // An empty picture has no pixel to show, so the minimum of one does not apply.
  EXPECT_EQ(ZoomSource(10, 10, 0, 5, 5, 0, 0).width, 0);
}

// The file closes only if saving as AVI is chosen, the time span is enabled and the video size
// really changed.
TEST_F(ZoomViewTest, VideoSizeChangeDuringAnAviTimeSpanClosesTheFile) {
  struct Case {
    int16_t saveAs;
    bool enabled;
    bool sizeChanged;
    int closes;
  };
  for (const Case& c : {Case{1, true, true, 1}, Case{0, true, true, 0}, Case{1, false, true, 0},
                        Case{1, true, false, 0}}) {
    settings_.TimespanSaveAs = c.saveAs;
    settings_.TimespanEnabled = c.enabled;
    capture_.SetSize(320, 240);
    // The row's first SetSize may itself close a file left open by the row before, as in the last
    // row. The flag and the counter are therefore set after it.
    engine_.aviOpen = true;
    engine_.aviCloses = 0;
    if (c.sizeChanged) capture_.SetSize(640, 480);
    else view_.CaptureResized(false);
    EXPECT_EQ(engine_.aviCloses, c.closes) << c.saveAs << c.enabled << c.sizeChanged;
  }
  // A resize without a new video keeps the control's size.
  EXPECT_EQ(view_.LiveControlSize(), QSize(324, 244));
}

// Motion levels run from -8 to 8, wider than the live range.
TEST_F(ZoomViewTest, StoredLevelsOutsideTheRangeAreClampedWithoutError) {
  Show(352, 288, 0, 0);
  view_.SetZoomLevel(40);
  EXPECT_EQ(view_.ZoomLevel(), 8);
  EXPECT_FALSE(view_.ZoomedPicture().isNull());
  view_.SetZoomLevel(-40);
  EXPECT_EQ(view_.ZoomLevel(), -8);
  EXPECT_EQ(view_.DisplaySize(), QSize(5, 5));  // 1.375 and 1.125 pixels, plus the border
  EXPECT_TRUE(NoErrorReported());
}

TEST_F(ZoomViewTest, LevelOneShowsTwoByTwoBlocksWithoutBlending) {
  Show(64, 48, 1, 1);
  Checkerboard();
  // Centring also redraws, which is needed because the pattern was painted after Show. At (32, 24)
  // the 128 x 96 display covers the whole 64 x 48 frame.
  view_.CenterOn(32, 24);
  const QImage& picture = view_.ZoomedPicture();
  ASSERT_EQ(picture.size(), QSize(128, 96));
  std::set<QRgb> colours;
  for (int y = 0; y < picture.height(); y += 2)
    for (int x = 0; x < picture.width(); x += 2) {
      const QRgb block = picture.pixel(x, y);
      colours.insert(block);
      EXPECT_EQ(picture.pixel(x + 1, y), block);
      EXPECT_EQ(picture.pixel(x, y + 1), block);
      EXPECT_EQ(picture.pixel(x + 1, y + 1), block);
      EXPECT_EQ(block, Source(x / 2, y / 2));
    }
  EXPECT_EQ(colours, (std::set<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
}

// The red and green values differ for each pixel and stay below 256 (at most 234 and 232), so a
// picture shifted by even one pixel would fail.
TEST_F(ZoomViewTest, LevelZeroCopiesTheSourcePixelsExactly) {
  Show(40, 30, 0, 0);
  DIBSection& frame = capture_.Frame();
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) SetPixel(frame, x, y, uint8_t(x * 6), uint8_t(y * 8), uint8_t(x + y));
  view_.UpdateZoomed();
  const QImage& picture = view_.ZoomedPicture();
  ASSERT_EQ(picture.size(), QSize(40, 30));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(picture.pixel(x, y), Source(x, y)) << x << "," << y;
}

// The overlay settings come before Show because Show already draws the picture. The colour holds
// red in its low byte.
TEST_F(ZoomViewTest, OverlayIsDrawnOnTopOfTheZoomedPicture) {
  settings_.OverlayEnabled = true;
  settings_.OverlayText = "WWWW";
  settings_.OverlayColour = 0x0000FF;  // red
  settings_.OverlayPosH = -1;
  settings_.OverlayPosV = -1;
  Show(160, 120, 0, 0);
  const QImage& picture = view_.ZoomedPicture();
  int red = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) red += qRed(picture.pixel(x, y)) > 128 && qGreen(picture.pixel(x, y)) == 0;
  EXPECT_GT(red, 10);
  EXPECT_EQ(picture.pixel(150, 110), qRgb(0, 0, 0));
}

// A hidden motion window gets no picture unless DetectionSaveZoomed asks for one.
TEST_F(ZoomViewTest, DrawsOnlyWhileShownOrSavedAndReusesItsPicture) {
  view_.SetMotionWindowVisible(false);
  Show(64, 48, 0, 0);
  EXPECT_TRUE(view_.ZoomedPicture().isNull());

  settings_.DetectionSaveZoomed = true;
  view_.UpdateZoomed();
  ASSERT_FALSE(view_.ZoomedPicture().isNull());
  const uchar* bits = view_.ZoomedPicture().constBits();
  SetPixel(capture_.Frame(), 3, 4, 10, 20, 30);
  view_.UpdateZoomed();
  // The same address shows that the second update drew into the existing image instead of
  // allocating another.
  EXPECT_EQ(view_.ZoomedPicture().constBits(), bits);
  EXPECT_EQ(view_.ZoomedPicture().pixel(3, 4), qRgb(10, 20, 30));
}

TEST_F(ZoomViewTest, PressCentresAtLevelZeroOnlyAndSteersTheCamera) {
  Show(352, 288, 0, 0);
  settings_.PTZTrackClick = false;
  view_.PressAt(100.4, 80.6);
  EXPECT_EQ(view_.CenterX(), 100);
  EXPECT_EQ(view_.CenterY(), 81);
  EXPECT_TRUE(ptz_.moves.empty());

  view_.SetZoomLevel(1);
  settings_.PTZTrackClick = true;
  // Switched on first so that the press can be seen to stop it.
  engine_.PTZTimer().SetEnabled(true);
  view_.PressAt(301, 10);
  EXPECT_EQ(view_.CenterX(), 100);
  // The display is 352 x 288 inside its border: (301 - 176) / 2 = 62.5 -> 62, (10 - 144) / 2 = -67.
  ASSERT_EQ(ptz_.moves.size(), 1u);
  EXPECT_EQ(ptz_.moves[0], std::make_pair(62, -67));
  EXPECT_FALSE(engine_.PTZTimer().Enabled());

  ptz_.connected = false;
  view_.PressAt(0, 0);
  EXPECT_EQ(ptz_.moves.size(), 1u);
}

}  // namespace
}  // namespace vorlane
