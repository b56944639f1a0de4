// The caption fitting pass on a small form of two rows (a label before a text box) beside a
// column of buttons, placed as a form made for a narrower font would place them.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "app/ui/forms/fit_captions.h"

namespace vorlane {
namespace {

TEST(FitCaptions, WidensCutCaptionsKeepingColumnsAlignedAndGrowsTheWindow) {
  QWidget form;
  form.setFixedSize(300, 80);
  auto* shortLabel = new QLabel("Port", &form);
  shortLabel->setGeometry(8, 8, 40, 17);
  auto* longLabel = new QLabel("Address to listen on", &form);  // cut at 40 px
  longLabel->setGeometry(8, 32, 40, 17);
  auto* firstBox = new QLineEdit(&form);
  firstBox->setGeometry(47, 8, 150, 19);  // starts a pixel inside the label, as designed
  auto* secondBox = new QLineEdit(&form);
  secondBox->setGeometry(47, 32, 150, 19);
  auto* button = new QPushButton("Defaults", &form);
  button->setGeometry(210, 8, 80, 23);
  auto* note = new QLabel("Hidden note", &form);  // hidden controls move with the rest
  note->setGeometry(210, 40, 80, 17);
  note->hide();

  const int needed = longLabel->sizeHint().width();
  ASSERT_GT(needed, 40);
  const int extra = needed - 39;  // the room from where the box starts
  FitCaptions(form);

  EXPECT_GE(longLabel->width(), needed);
  EXPECT_EQ(shortLabel->width(), 40 + extra);  // the column's other label widens with it
  EXPECT_EQ(firstBox->geometry(), QRect(47 + extra, 8, 150, 19));
  EXPECT_EQ(secondBox->geometry(), QRect(47 + extra, 32, 150, 19));
  EXPECT_EQ(button->geometry(), QRect(210 + extra, 8, 80, 23));
  EXPECT_EQ(note->geometry(), QRect(210 + extra, 40, 80, 17));
  EXPECT_EQ(form.size(), QSize(300 + extra, 80));
  EXPECT_EQ(form.minimumSize(), form.maximumSize());  // still a fixed size

  // Fitting again changes nothing.
  FitCaptions(form);
  EXPECT_EQ(form.size(), QSize(300 + extra, 80));
  EXPECT_EQ(button->x(), 210 + extra);
}

TEST(FitCaptions, AWrappedLabelThatNeedsMoreLinesPushesTheRowsBelowDown) {
  QWidget form;
  form.resize(200, 100);
  auto* text = new QLabel("A description long enough to take three or four lines at this width.", &form);
  text->setWordWrap(true);
  text->setGeometry(8, 8, 120, 17);
  auto* below = new QPushButton("OK", &form);
  below->setGeometry(8, 40, 60, 23);
  const int needed = text->heightForWidth(120);
  ASSERT_GT(needed, 17);
  FitCaptions(form);
  EXPECT_EQ(text->height(), needed);
  EXPECT_EQ(below->y(), 40 + needed - 17);
  EXPECT_EQ(form.height(), 100 + needed - 17);
}

}  // namespace
}  // namespace vorlane
