// The mask editor over a settings object, a fake engine state and a fake capture control.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/engine/detection/motion_step.h"
#include "app/engine/monitoring_state.h"
#include "app/engine/tests/scripted_motion_detector.h"
#include "app/settings/field_table.h"
#include "imaging/dib_section.h"
#include "app/settings/tests/profile_fixture.h"
#include "app/ui/kit/color_select.h"
#include "app/ui/kit/number_box.h"
#include "app/ui/kit/resizer.h"
#include "app/ui/tools/masks_set.h"

namespace vorlane {
namespace {

using testing::ProfileTest;

// Colours here keep red in the lowest byte and blue in the third, so 0xFF0000 is blue and 0x00FFFF
// is yellow.
constexpr int32_t kBlue = 0xFF0000;

// Every test edits the fixture's settings_ through one window and then reads the result from the
// window's records, from settings_, from the saved profile "Cam" or from state_.
class MasksSetTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    settings_.CurrentProfile = "Cam";
  }
  void TearDown() override {
    // The window holds pointers to settings_ and state_, so it goes before the base fixture takes
    // its things down.
    window_.reset();
    ProfileTest::TearDown();
  }
  MasksSet& Open() {
    // The null leaves the editor without a capture control. The picture area is then 352 x 288,
    // the size that all the pixel numbers in these tests start from.
    window_ = std::make_unique<MasksSet>(MasksSetServices{&settings_, &state_, nullptr});
    // The unique_ptr owns the window. If closing deleted it too, Ok and Cancel would leave window_
    // dangling, and the tests still read the window after closing it.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    window_->show();
    return *window_;
  }
  // isEnabled() is also false when a parent is disabled. The name must exist, because a failed
  // findChild gives a null pointer that is used at once.
  bool Enabled(const char* name) const { return window_->findChild<QWidget*>(name)->isEnabled(); }
  QCheckBox* Check(const char* name) const { return window_->findChild<QCheckBox*>(name); }
  // sendEvent delivers at once, so the effect can be checked on the next line without running an
  // event loop.
  static void Key(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  }

  MonitoringState state_;
  std::unique_ptr<MasksSet> window_;
};

TEST_F(MasksSetTest, OpensWithoutMasksOnThePlaceholder) {
  Open();
  EXPECT_EQ(window_->Outline(1), nullptr);
  for (const char* name : {"DeleteMask", "MaskEnabled", "MaskVisible", "MaskTransparent", "MaskColour"}) {
    EXPECT_FALSE(Enabled(name)) << name;
  }
  EXPECT_EQ(window_->PictureArea()->size(), QSize(352, 288));
  EXPECT_FALSE(Enabled("BorderColour"));  // MaskBorderEnabled is off
}

// Masks 1 and 2 are made and 1 is deleted, so the next new one fills the gap at 1 instead of
// taking 3. Colour goes with the index and not with the order of creation, which is why mask 1 is
// blue again.
TEST_F(MasksSetTest, NewMasksTakeTheLowestFreeIndexAndItsColour) {
  Open();
  window_->NewMask();
  window_->NewMask();
  window_->Select(1);
  window_->DeleteMask();
  EXPECT_EQ(window_->Outline(1), nullptr);
  window_->NewMask();
  EXPECT_EQ(window_->SelectedMask(), 1);
  EXPECT_EQ(window_->Records()[1].Colour, kBlue);
  EXPECT_EQ(window_->Records()[2].Colour, 0x00FF00);  // green
  for (int i = 0; i < 5; ++i) window_->NewMask();
  // Five more masks take 3 to 7. The records count from 1 with an extra entry at 0, so seven masks
  // make eight records.
  ASSERT_EQ(window_->Records().size(), 8U);
  EXPECT_EQ(window_->Records()[6].Colour, 0x00FFFF);  // yellow
  EXPECT_EQ(window_->Records()[7].Colour, kBlue);     // the seventh is blue again
  const MaskRecord& r = window_->Records()[7];
  EXPECT_TRUE(r.Enabled && r.Visible && r.Transparent);
  // 0.4 x 352 = 140.8 and 0.4 x 288 = 115.2 give the corner 141, 115; 0.2 x 352 = 70.4 and 0.2 x
  // 288 = 57.6 give the size 70 x 58. Each value is rounded to the nearest pixel.
  EXPECT_EQ(window_->Outline(7)->geometry(), QRect(141, 115, 70, 58));  // 0.4 and 0.2 of 352 x 288

  window_->Ok();
  // The stored list holds the seven masks without the entry at 0, yet Item() uses the same numbers
  // from 1 as the records.
  ASSERT_EQ(settings_.Masks.Count(), 7);
  EXPECT_EQ(settings_.Masks.Item(1).Colour(), kBlue);
  EXPECT_EQ(settings_.Masks.Item(2).Colour(), 0x00FF00);
  EXPECT_EQ(state_.FramesToSkip, 1);
  EXPECT_EQ(Read("Cam").Masks, settings_.Masks);
  EXPECT_FALSE(window_->isVisible());
}

// Switching a mask off disables its other controls but must not clear what they hold, so that
// switching it on again brings the old look back.
TEST_F(MasksSetTest, FlagsFollowTheEnablingRuleAndKeepTheirValues) {
  settings_.Masks = Masks{StoredMask{true, true, 0.1, 0.1, 0.5, 0.5, true, 0x123456}};
  Open();
  window_->Select(1);
  EXPECT_TRUE(Enabled("MaskColour"));
  Check("MaskEnabled")->click();
  EXPECT_FALSE(Enabled("MaskVisible"));
  EXPECT_FALSE(Enabled("MaskTransparent"));
  EXPECT_FALSE(Enabled("MaskColour"));
  const MaskRecord& r = window_->Records()[1];
  EXPECT_FALSE(r.Enabled);
  EXPECT_TRUE(r.Visible && r.Transparent);
  EXPECT_EQ(r.Colour, 0x123456);
  // A click outside every outline deselects.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(340, 280), QPointF(340, 280), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // The mask covers 0.1 to 0.6 of each side, about 35 to 211 across and 29 to 173 down, so the
  // point 340, 280 is clear of it.
  QApplication::sendEvent(window_->PictureArea(), &press);
  EXPECT_EQ(window_->SelectedMask(), 0);
  EXPECT_FALSE(Enabled("DeleteMask"));
}

// Cancel drops both a new mask and a changed border flag and asks for no skipped frame. Ok asks
// for one skipped frame and writes the profile even when nothing was edited.
TEST_F(MasksSetTest, CancelChangesNothingAndOkWithoutChangesStillSkipsAndSaves) {
  const Masks stored{StoredMask{true, false, 0.25, 0.5, 0.25, 0.25, false, 255}};
  settings_.Masks = stored;
  Open();
  window_->NewMask();
  window_->findChild<QCheckBox*>("BorderEnabled")->click();
  window_->findChild<QPushButton*>("CancelButton")->click();
  EXPECT_EQ(settings_.Masks, stored);
  EXPECT_FALSE(settings_.MaskBorderEnabled);
  EXPECT_EQ(state_.FramesToSkip, 0);

  Open();
  window_->findChild<QPushButton*>("OKButton")->click();
  EXPECT_EQ(settings_.Masks, stored);
  EXPECT_EQ(state_.FramesToSkip, 1);
  EXPECT_EQ(Read("Cam").Masks, stored);
}

// The keys go to the text field inside the number box, where Insert and Delete could be taken as
// text editing. They must reach the mask commands instead.
TEST_F(MasksSetTest, InsertAndDeleteWorkWithTheFocusInTheBorderWidth) {
  Open();
  QWidget* text = window_->findChild<NumberBox*>("BorderSize")->TextC();
  Key(text, Qt::Key_Insert);
  ASSERT_NE(window_->Outline(1), nullptr);
  EXPECT_EQ(window_->SelectedMask(), 1);
  Key(text, Qt::Key_Delete);
  EXPECT_EQ(window_->Outline(1), nullptr);
  EXPECT_EQ(window_->SelectedMask(), 0);
}

TEST_F(MasksSetTest, ADragStoresTheOutlinesFinalPlaceAsFractions) {
  Open();
  window_->NewMask();
  QWidget* grip = window_->ResizerControl()->Handle(5);  // the right edge
  const QPoint start(3, 3);
  // The global position is worked out anew for each event. After the move the grip has travelled
  // with the edge, so the release at start is the same global point as the move 33 pixels to the
  // right.
  auto send = [grip](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), grip->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(grip, &event);
  };
  send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, start + QPoint(33, 0), Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
  const MaskOutline* outline = window_->Outline(1);
  // The new mask was 70 pixels wide and the drag adds 33.
  ASSERT_EQ(outline->width(), 103);
  // Both fractions are taken back from whole pixels: the left side becomes 141 / 352 although it
  // was not dragged, and no longer the 0.4 it was made with.
  EXPECT_EQ(window_->Records()[1].Width, 103.0 / 352.0);
  EXPECT_EQ(window_->Records()[1].Left, 141.0 / 352.0);
}

TEST_F(MasksSetTest, DamagedFractionsOpenClampedAndAreKeptUntilMoved) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  settings_.Masks = Masks{StoredMask{true, true, nan, 5.0, -2.0, 0.5, false, 255}};
  Open();
  const MaskOutline* outline = window_->Outline(1);
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(outline->geometry(), QRect(0, 288, 0, 144));
  // A NaN is unequal even to itself, so a plain comparison could not check this.
  EXPECT_TRUE(std::isnan(window_->Records()[1].Left));
  EXPECT_EQ(window_->Records()[1].Top, 5.0);
}

TEST_F(MasksSetTest, AfterOkTheProfileAndTheNextAnalysedFrameHoldTheNewMask) {
  ApplyDefaults(settings_, {});
  // Set after the defaults are applied, so that Ok saves under "Cam" whatever they put there.
  settings_.CurrentProfile = "Cam";
  testing::ScriptedMotionDetector detector;
  MotionStep step(detector, clock_);
  DIBSection picture;
  ASSERT_TRUE(picture.Create(64, 48));
  step.Analyse(picture, settings_, state_);
  ASSERT_TRUE(detector.Calls().back().maskBlocks.empty());  // no masks: every block compared

  Open();
  window_->NewMask();
  window_->Ok();
  EXPECT_EQ(Read("Cam").Masks, settings_.Masks);
  EXPECT_EQ(state_.FramesToSkip, 1);
  // The same step object is used again without a reset, so it has to notice by itself that the
  // masks changed since its last frame.
  step.Analyse(picture, settings_, state_);
  const std::vector<uint8_t>& blocks = detector.Calls().back().maskBlocks;
  ASSERT_FALSE(blocks.empty());
  // 64 x 48 with block and step 4: 15 x 11 positions; the mask covers 0.4..0.6 of each side.
  const int columns = 15;
  // Column 7, row 5 starts at pixel 28, 20, inside the mask's 25.6 to 38.4 across and 19.2 to 28.8
  // down. Its index is 5 x 15 + 7 = 82, and a non-zero entry means the block is masked.
  EXPECT_NE(blocks[5 * columns + 7], 0);  // the middle block
  EXPECT_EQ(blocks[0], 0);
}

}  // namespace
}  // namespace vorlane
