/*
 * Drives a colour swatch, a captioned input row and a thin dividing line with simulated keys and
 * clicks, and checks their pixels, geometry and signals. The swatch tests share a fixture that
 * puts a fake chooser in place of the installed one, so opening the chooser gets a queued answer
 * instead of a dialog. The row and line tests build a form of their own. Expected sizes are in
 * pixels, and the twips in the remarks convert at 15 to a pixel: 510 / 15 = 34.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "app/ui/services/colour_dialog.h"
#include "app/ui/kit/color_select.h"
#include "app/ui/kit/input_box.h"

namespace vorlane {
namespace {

// The centre is taken from the image's own size, not the widget's, so it also holds when the grab
// is scaled by a device pixel ratio.
QColor Middle(QWidget& widget) {
  const QImage image = widget.grab().toImage();
  return image.pixelColor(image.width() / 2, image.height() / 2);
}

class ColorSelectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The former chooser is kept for TearDown to put back, because chooser_ ends with the fixture
    // and must not stay installed after that.
    previous_ = InstallColourChooser(&chooser_);
    form_.resize(200, 100);
    swatch_ = new ColorSelect(&form_);
    swatch_->move(10, 10);
    form_.show();
    form_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  }
  void TearDown() override { InstallColourChooser(previous_); }

  FakeColourChooser chooser_;
  ColourChooser* previous_ = nullptr;
  QWidget form_;
  // Owned by form_ as its parent, so nothing deletes it here.
  ColorSelect* swatch_ = nullptr;
};

TEST_F(ColorSelectTest, DisabledShowsTheButtonFaceAndEnablingShowsTheColour) {
  EXPECT_EQ(swatch_->size(), QSize(34, 18));  // 510 x 270 twips
  swatch_->SetEnabled(false);
  // Set while disabled, to show that the colour is kept and appears once the swatch is enabled.
  swatch_->SetColor(0x0000FF);  // red
  EXPECT_EQ(Middle(*swatch_), swatch_->palette().color(QPalette::Button));
  swatch_->SetEnabled(true);
  EXPECT_EQ(Middle(*swatch_), QColor(255, 0, 0));
  // The lowest byte is red and the third is blue, so 0xFF0000 must paint as QColor(0, 0, 255).
  swatch_->SetColor(0xFF0000);
  EXPECT_EQ(Middle(*swatch_), QColor(0, 0, 255));
}

TEST_F(ColorSelectTest, EnterOpensTheChooserAndOnlyOKRaisesColorChanged) {
  QSignalSpy changes(swatch_, &ColorSelect::ColorChanged);
  swatch_->SetColor(0x123456);
  EXPECT_EQ(changes.count(), 0);  // setting Color raises nothing

  swatch_->setFocus();
  // Queued first, because the chooser has already been asked by the time keyClick returns.
  chooser_.QueueAnswer(0x00FF00);
  QTest::keyClick(swatch_, Qt::Key_Return);
  EXPECT_EQ(chooser_.Calls(), 1);
  EXPECT_EQ(chooser_.LastInitial(), 0x123456);
  EXPECT_EQ(swatch_->Color(), 0x00FF00);
  EXPECT_EQ(changes.count(), 1);

  chooser_.QueueAnswer(std::nullopt);  // Cancel
  QTest::mouseClick(swatch_, Qt::LeftButton);
  EXPECT_EQ(chooser_.Calls(), 2);
  EXPECT_EQ(swatch_->Color(), 0x00FF00);
  EXPECT_EQ(changes.count(), 1);

  swatch_->SetEnabled(false);  // a disabled swatch opens nothing
  QTest::mouseClick(swatch_, Qt::LeftButton);
  EXPECT_EQ(chooser_.Calls(), 2);
}

TEST_F(ColorSelectTest, FocusDrawsARectangleInsideTheSwatch) {
  // A white swatch gives row 0 an exact colour to be compared with after the focus is drawn.
  swatch_->SetColor(0xFFFFFF);
  swatch_->clearFocus();
  const QImage plain = swatch_->grab().toImage();
  swatch_->setFocus();
  ASSERT_TRUE(swatch_->hasFocus());
  const QImage focused = swatch_->grab().toImage();
  EXPECT_NE(plain, focused);
  EXPECT_EQ(focused.pixelColor(focused.width() / 2, 0), QColor(255, 255, 255));  // row 0 stays
}

TEST(InputBox, TickBoxRowGrowsByItsDescription) {
  QWidget form;
  auto* row = new InputBox("PTZ", &form);
  EXPECT_EQ(row->Caption(), "PTZ");
  form.show();
  // The height of 47 does not last: the row works out its own from its contents, as the checks
  // below show.
  row->resize(321, 47);
  row->SetStyle(1);
  row->SetDescription("First line of the explanation\nSecond line");
  const int lines = 2 * row->DescriptionLabel()->fontMetrics().lineSpacing();
  EXPECT_NEAR(row->DescriptionLabel()->height(), lines, 2);
  EXPECT_EQ(row->height(), 17 + 4 + row->DescriptionLabel()->height());  // tick box, 60 twips, the text
  EXPECT_EQ(row->DescriptionLabel()->y(), 21);
  // 1200 / 15 = 80, and 321 - 80 = 241 pixels remain for the tick box.
  EXPECT_EQ(row->TickValue()->geometry(), QRect(80, 0, 241, 17));  // ValueLeft 1200 twips to the edge

  // A caption wider than ValueLeft is shown whole and the tick box starts after it.
  row->SetCaption("Configure the PTZ camera");
  const QLabel* caption = row->findChild<QLabel*>("CaptionLabel");
  const int textWidth = caption->fontMetrics().horizontalAdvance("Configure the PTZ camera");
  EXPECT_GE(caption->width(), textWidth);
  EXPECT_GE(row->TickValue()->x(), textWidth);
  // QRect::right() is the last column inside, so a row 321 wide ends at 320.
  EXPECT_EQ(row->TickValue()->geometry().right(), 320);

  row->SetDescription("");
  // The gap of 4 pixels goes together with the description.
  EXPECT_EQ(row->height(), 17);
  EXPECT_TRUE(row->DescriptionLabel()->isHidden());

  row->SetValue(true);
  EXPECT_TRUE(row->TickValue()->isChecked());
  EXPECT_EQ(row->Value(), QVariant(true));
  // The spy starts after SetValue(true), so its count covers the click alone.
  QSignalSpy changes(row, &InputBox::Change);
  QTest::mouseClick(row->TickValue(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 8));
  EXPECT_EQ(row->Value(), QVariant(false));
  EXPECT_EQ(changes.count(), 1);
}

TEST(InputBox, TextRowAndUnknownStyle) {
  QWidget form;
  auto* row = new InputBox("Name", &form);
  form.show();
  row->resize(300, 50);
  EXPECT_EQ(row->height(), 19);  // the text field's 285 twips
  QSignalSpy changes(row, &InputBox::Change);
  row->SetValue("camera 1");
  EXPECT_EQ(row->Value(), QVariant("camera 1"));
  EXPECT_EQ(changes.count(), 1);
  row->SetValueLeft(1500);
  // 1500 / 15 = 100, which leaves 300 - 100 = 200 for the field.
  EXPECT_EQ(row->TextValue()->geometry(), QRect(100, 0, 200, 19));

  // Style 2 has neither editor, so both are hidden and Value() has nothing to read: it returns an
  // invalid QVariant.
  row->SetStyle(2);
  EXPECT_TRUE(row->TextValue()->isHidden());
  EXPECT_TRUE(row->TickValue()->isHidden());
  EXPECT_FALSE(row->Value().isValid());
}

TEST(FormLine, StaysTwoPixelsHigh) {
  QWidget form;
  // Heights below, at and above 2 are asked for; the width is taken as given.
  for (int asked : {1, 2, 30, 100}) {
    auto* line = new FormLine(&form);
    line->setGeometry(0, 0, 200, asked);
    EXPECT_EQ(line->height(), 2) << asked;
    EXPECT_EQ(line->width(), 200);
    EXPECT_EQ(line->frameShadow(), QFrame::Sunken);
  }
}

}  // namespace
}  // namespace vorlane
