/*
 * Provides two boxes that tell the user to wait while the caller's own work goes on. Start sets
 * the label first, because the size of the box follows from it, then shows the box over the
 * caller's window without blocking. Neither box closes by itself: close requests are ignored and
 * the caller ends it with Unload. The progress box merely records a press of Cancel, which the
 * caller has to poll.
 */
#include "app/ui/windows/please_wait.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "app/ui/forms/east_asian_font.h"
#include "app/ui/forms/twips.h"
#include "app/ui/windows/window_helpers.h"

namespace vorlane {
namespace {

// Customised hints with a title but no close button, so the title bar offers no way to close the
// box.
constexpr Qt::WindowFlags kFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// Gives the window to its owner (or none) and shows it without blocking.
void ShowOwnedBy(QDialog& box, QWidget* form) {
  // setParent moves the widget to 0, 0 and hides it, so the position is saved here and the box is
  // shown again below.
  const QPoint place = box.pos();
  // The flags are passed along because setParent would otherwise turn the box into a child
  // embedded in the form. The form now also deletes the box with itself if it goes first.
  box.setParent(form, box.windowFlags());
  box.move(place);
  box.setModal(false);
  box.show();
}

QLabel* MakeLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName("Label");
  label->setTextFormat(Qt::PlainText);  // "&" shows as it is
  label->setAlignment(Qt::AlignCenter);
  return label;
}

void SetLabel(QLabel& label, const std::string& text) {
  label.setFont(PleaseWaitFont(QGuiApplication::font(), QLocale()));
  label.setText(QString::fromStdString(text));
  // Needs the font and text set above; both Start methods then compute the box from the label's
  // new size.
  label.adjustSize();
  label.move(Twips::ToPixels(120), Twips::ToPixels(120));
}

}  // namespace

QFont PleaseWaitFont(const QFont& designed, const QLocale& locale) {
  const int lcid = UserLocaleId(locale);
  if (!IsEastAsianLocale(lcid)) return designed;
  const EastAsianFontRow row = EastAsianFont(lcid);
  return WithEastAsianFamily(designed, row, row.pleaseWaitStep);
}

DummyForm::DummyForm(QWidget* owner) : QDialog(owner, kFlags), label_(MakeLabel(this)) {
  setObjectName("DummyForm");
  label_->setText(tr("Please Wait, Populating"));
  label_->adjustSize();
  label_->move(Twips::ToPixels(105), Twips::ToPixels(120));
  // Leaves the same margin on both sides: a label of 150 by 16 pixels at 8, 8 gives a box of 166
  // by 32.
  setFixedSize(2 * label_->x() + label_->width(), 2 * label_->y() + label_->height());
  CentreOn(*this, AvailableScreenArea());
}

void DummyForm::Start(const std::string& text, QWidget* form) {
  SetLabel(*label_, text);
  setFixedSize(2 * label_->x() + label_->width(), 2 * label_->y() + label_->height());
  ShowOwnedBy(*this, form);
  // Done after showing, when the frame's size is known. Without a form the box stays where it was.
  if (form) CentreOn(*this, form->frameGeometry());
}

void DummyForm::Unload() {
  // Deletion waits for the event loop, so Unload may be called from the box's own signals; the
  // caller must drop its pointer afterwards.
  hide();
  deleteLater();
}

void DummyForm::closeEvent(QCloseEvent* event) { event->ignore(); }

DummyProgressForm::DummyProgressForm(QWidget* owner)
    : QDialog(owner, kFlags), label_(MakeLabel(this)), progress_(new QProgressBar(this)),
      cancel_(new QPushButton(tr("Cancel"), this)) {
  setObjectName("DummyProgressForm");
  label_->setText(tr("Please Wait, Populating"));
  label_->adjustSize();
  label_->move(Twips::ToPixels(105), Twips::ToPixels(120));
  progress_->setObjectName("Progress");
  progress_->setGeometry(Twips::ToPixels(120), Twips::ToPixels(480), Twips::ToPixels(1815), Twips::ToPixels(255));
  cancel_->setObjectName("Cancel");
  cancel_->setAutoDefault(false);
  cancel_->setGeometry(Twips::ToPixels(480), Twips::ToPixels(840), Twips::ToPixels(975), Twips::ToPixels(375));
  // Only sets the flag; the box stays up, and the click arrives only if the caller lets events
  // run.
  connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
  setFixedSize(Twips::ToPixels(2175), Twips::ToPixels(1335));
  CentreOn(*this, AvailableScreenArea());
}

void DummyProgressForm::Start(const std::string& text, QWidget* form) {
  SetLabel(*label_, text);
  // With a margin of 8, a label of 200 by 16, a bar 17 high and a button 25 high, the box is 216
  // wide, the bar starts at 32, the button at 57, and the box is 90 high.
  const int margin = Twips::ToPixels(120);
  const int width = label_->width() + 2 * margin;
  const int progressTop = label_->height() + 2 * margin;
  // The button goes below the bar, so a label of several lines never pushes the bar onto it.
  const int cancelTop = progressTop + progress_->height() + margin;
  setFixedSize(width, cancelTop + cancel_->height() + margin);
  progress_->setGeometry(margin, progressTop, width - 2 * margin, progress_->height());
  cancel_->move((width - cancel_->width()) / 2, cancelTop);
  // Cleared before the box is shown, so a press from an earlier run does not cancel this one.
  cancelled_ = false;
  ShowOwnedBy(*this, form);
  CentreOn(*this, form ? form->frameGeometry() : AvailableScreenArea());
}

void DummyProgressForm::Unload() {
  hide();
  deleteLater();
}

// The base method is not called, as it would hide the box; with Cancel disabled, Escape does
// nothing.
void DummyProgressForm::reject() {
  if (cancel_->isEnabled()) cancel_->click();
}

void DummyProgressForm::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace vorlane
