/*
 * Builds the labels, options, buttons and boxes of the settings pages and paints a page's
 * background. The page is the parent of each control, so Qt deletes them with it, and the object
 * name is set for looking them up. Rectangles arrive in pixels, usually from TwipsRect; the
 * heading alone takes its position in twips.
 */
#include "app/ui/pages/page_layout.h"

#include <QCheckBox>
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include "app/ui/forms/twips.h"

namespace vorlane {

int Px(double twips) { return Twips::ToPixels(twips); }

QRect TwipsRect(int left, int top, int width, int height) { return Twips::ToPixels(left, top, width, height); }

QLabel* AddPageLabel(QWidget* page, const char* name, const QString& text, QRect place) {
  auto* label = new QLabel(text, page);
  label->setObjectName(name);
  label->setGeometry(place);
  return label;
}

// The tool tip is copied once, so buddy must not be null and needs its tip before this call.
QLabel* AddPageBuddyLabel(QWidget* page, const char* name, const QString& text, QRect place, QWidget* buddy) {
  QLabel* label = AddPageLabel(page, name, text, place);
  label->setBuddy(buddy);
  label->setToolTip(buddy->toolTip());
  return label;
}

QRadioButton* AddPageOption(QWidget* page, const char* name, const QString& text, QRect place, const QString& toolTip) {
  auto* option = new QRadioButton(text, page);
  option->setObjectName(name);
  option->setGeometry(place);
  option->setToolTip(toolTip);
  return option;
}

QLabel* AddPageHeading(QWidget* page, const char* name, const QString& text, int leftTwips, int topTwips) {
  // The size is only a start; adjustSize() below fits the label to its text once the font is bold.
  QLabel* heading = AddPageLabel(page, name, text, TwipsRect(leftTwips, topTwips, 1500, 255));
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  heading->adjustSize();
  auto* line = new QFrame(page);
  line->setObjectName(QString(name) + "Line");
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  // Starts 60 twips after the fitted text, so it must follow adjustSize(). The page needs its
  // final width by now, because the line does not follow a later resize; it is at least 120 twips
  // long.
  const int left = heading->geometry().right() + Px(60);
  line->setGeometry(left, heading->y() + heading->height() / 2, std::max(Px(120), page->width() - left), 2);
  return heading;
}

QCheckBox* AddPageCheckBox(QWidget* page, const char* name, const QString& text, QRect place,
                           const QString& toolTip) {
  auto* box = new QCheckBox(text, page);
  box->setObjectName(name);
  box->setGeometry(place);
  box->setToolTip(toolTip);
  return box;
}

QPushButton* AddPageButton(QWidget* page, const char* name, const QString& text, QRect place,
                           const QString& toolTip) {
  auto* button = new QPushButton(text, page);
  button->setObjectName(name);
  button->setGeometry(place);
  button->setToolTip(toolTip);
  return button;
}

QLineEdit* AddPageTextBox(QWidget* page, const char* name, QRect place, const QString& toolTip) {
  auto* box = new QLineEdit(page);
  box->setObjectName(name);
  box->setGeometry(place);
  box->setToolTip(toolTip);
  return box;
}

void PaintPageBackground(QWidget* page, uint32_t colour) {
  // For example 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
  const QColor background(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  // The search is recursive, so nested controls are included, but controls added later keep their
  // own background.
  QList<QWidget*> widgets = page->findChildren<QWidget*>();
  widgets.prepend(page);
  for (QWidget* widget : widgets) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Button, background);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
  }
}

}  // namespace vorlane
