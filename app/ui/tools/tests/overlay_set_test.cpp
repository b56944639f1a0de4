// The overlay settings window over a settings object in a temporary program folder.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "app/settings/tests/profile_fixture.h"
#include "app/ui/kit/color_select.h"
#include "app/ui/tools/overlay_set.h"

namespace vorlane {
namespace {

// SetUp gives a motion mode with every overlay part switched on and the text in the centre, so
// each test changes only the value it is about.
class OverlaySetTest : public testing::ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    settings_.CurrentProfile = "Cam";
    settings_.DetectionMode = 2;
    settings_.OverlayEnabled = true;
    settings_.OverlayCrossHairs = true;
    settings_.OverlayCrossHairsStyle = 2;
    settings_.OverlayHighlightBlocks = true;
    settings_.OverlayPosV = 0;
    settings_.OverlayPosH = 0;
  }
  void TearDown() override {
    window_.reset();
    ProfileTest::TearDown();
  }
  OverlaySet& Open() {
    // The masks callback only counts its calls, so no mask editor is opened.
    window_ = std::make_unique<OverlaySet>(OverlaySetServices{&settings_, [this] { ++masksOpened_; }});
    // window_ owns the object, and the tests go on using it after Ok has closed it.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    window_->show();
    return *window_;
  }
  bool Enabled(const char* name) const { return window_->findChild<QWidget*>(name)->isEnabled(); }

  int masksOpened_ = 0;
  std::unique_ptr<OverlaySet> window_;
};

// The buttons are numbered row by row from the top left: the number is (v + 1) x 3 + (h + 1).
// Button 2 is thus v = -1, h = 1, and button 4 is the centre.
TEST_F(OverlaySetTest, CornerButtonsStoreTheirPositions) {
  const struct {
    int button;
    int16_t v, h;
  } cases[] = {{8, 1, 1}, {0, -1, -1}, {2, -1, 1}, {4, 0, 0}};
  for (const auto& c : cases) {
    // Each round replaces the previous window and starts from the position that round stored.
    Open();
    window_->Positions()->button(c.button)->click();
    window_->Ok();
    EXPECT_EQ(settings_.OverlayPosV, c.v) << c.button;
    EXPECT_EQ(settings_.OverlayPosH, c.h) << c.button;
  }
  // Ok saves in each round, so the profile now holds the last case, the centre.
  EXPECT_EQ(Read("Cam").OverlayPosV, 0);
  EXPECT_EQ(Read("Cam").OverlayPosH, 0);
}

TEST_F(OverlaySetTest, TimeLapseDisablesTheMotionControlsAndOkKeepsTheirValues) {
  // Mode 1 has no use for masks, cross hairs and block marks, but the text overlay stays
  // available.
  settings_.DetectionMode = 1;
  Open();
  for (const char* name : {"MaskButton", "ApplyCrossHairs", "CrossHairStyle", "CrossHairColour", "HighlightBlocks",
                           "HighLightColour", "CrosshairPicture"}) {
    EXPECT_FALSE(Enabled(name)) << name;
  }
  EXPECT_TRUE(Enabled("Text"));
  // Ok must not read a disabled control as switched off, or a visit in this mode would wipe the
  // motion settings.
  window_->Ok();
  EXPECT_TRUE(settings_.OverlayCrossHairs);
  EXPECT_EQ(settings_.OverlayCrossHairsStyle, 2);
  EXPECT_TRUE(settings_.OverlayHighlightBlocks);
}

TEST_F(OverlaySetTest, TheTextRuleAndTheMasksButton) {
  Open();
  window_->findChild<QCheckBox*>("Overlay")->click();
  EXPECT_FALSE(Enabled("Text"));
  EXPECT_FALSE(Enabled("EnableBackround"));
  EXPECT_FALSE(Enabled("BackgroundColour"));
  EXPECT_FALSE(window_->Positions()->button(0)->isEnabled());
  // The mode set in SetUp keeps this button usable although the overlay is now off, and pressing
  // it leaves the window open.
  window_->findChild<QPushButton*>("MaskButton")->click();
  EXPECT_EQ(masksOpened_, 1);
  EXPECT_TRUE(window_->isVisible());
}

TEST_F(OverlaySetTest, OutOfRangeValuesOpenWithNothingChosenAndAreKept) {
  settings_.OverlayPosV = 7;
  settings_.OverlayPosH = -3;
  settings_.OverlayCrossHairsStyle = 9;
  Open();
  // -1 means that no button is checked. Likewise the combo box below has no current item. Ok must
  // treat both as untouched and not write a value derived from -1.
  EXPECT_EQ(window_->Positions()->checkedId(), -1);
  EXPECT_EQ(window_->findChild<QComboBox*>("CrossHairStyle")->currentIndex(), -1);
  window_->Ok();
  EXPECT_EQ(settings_.OverlayPosV, 7);
  EXPECT_EQ(settings_.OverlayPosH, -3);
  EXPECT_EQ(settings_.OverlayCrossHairsStyle, 9);
}

TEST_F(OverlaySetTest, EnterInTheTextMakesANewLine) {
  Open();
  QApplication::setActiveWindow(window_.get());
  auto* text = window_->findChild<QPlainTextEdit*>("Text");
  auto* ok = window_->findChild<QPushButton*>("OKButton");
  EXPECT_TRUE(ok->isDefault());
  text->setFocus();
  // The focus events are sent by hand, so the result does not depend on the platform really giving
  // the window focus.
  QFocusEvent in(QEvent::FocusIn);
  QApplication::sendEvent(text, &in);
  // While the text has the focus OK is not the default button, so Enter reaches the text instead
  // of closing the window. Leaving the text makes it the default again.
  EXPECT_FALSE(ok->isDefault());
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(text, &out);
  EXPECT_TRUE(ok->isDefault());
}

}  // namespace
}  // namespace vorlane
