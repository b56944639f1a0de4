// A picture of every control of the interface kit, with the time picker open at 15:00 and the
// hyperlink focused. Usage: vorlane-kit-shots OUTPUT.png
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <string>

#include "app/ui/forms/fit_captions.h"
#include "app/ui/kit/color_select.h"
#include "app/ui/kit/help_link.h"
#include "app/ui/kit/hyper_link.h"
#include "app/ui/kit/input_box.h"
#include "app/ui/kit/number_box.h"
#include "app/ui/kit/time_box.h"
#include "app/ui/forms/twips.h"
#include "platform/files/files.h"

namespace {

using vorlane::Twips;

// Runs the event loop for the given time, so that showing, painting and focus changes, which
// arrive as events, can take effect.
void Settle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

QLabel* Caption(const char* text, int y, QWidget* parent) {
  // The parent owns and deletes the label, so callers may ignore the returned pointer.
  auto* label = new QLabel(text, parent);
  label->setGeometry(12, y, 110, 22);
  return label;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorlane-kit-shots OUTPUT.png\n");
    return 2;
  }
  const std::string output = argv[1];
  QApplication app(argc, argv);
  vorlane::InstallCaptionFitting();

  // Declared after app so that it is destroyed first, and its child controls with it; none of them
  // is deleted by hand.
  QWidget gallery;
  gallery.setWindowTitle("Vorlane - Interface kit");
  // The controls are placed by fixed coordinates, without a layout, so the size must stay large
  // enough to hold them.
  gallery.setFixedSize(380, 400);

  Caption("NumberBox", 12, &gallery);
  auto* number = new vorlane::NumberBox(&gallery);
  number->setGeometry(130, 12, 90, 21);
  number->SetMax(60000);
  number->SetSuffix("ms");
  number->SetValue(250);

  Caption("ColorSelect", 44, &gallery);
  auto* colour = new vorlane::ColorSelect(&gallery);
  colour->move(130, 46);
  colour->SetColor(0x3060E0);
  // Given the same colour as its neighbour, so the two differ only in being enabled or disabled.
  auto* disabledColour = new vorlane::ColorSelect(&gallery);
  disabledColour->move(174, 46);
  disabledColour->SetColor(0x3060E0);
  disabledColour->SetEnabled(false);

  auto* disabledNote = new QLabel("(disabled)", &gallery);
  disabledNote->move(214, 48);

  Caption("FormLine", 80, &gallery);
  auto* line = new vorlane::FormLine(&gallery);
  line->setGeometry(130, 90, 230, 30);

  auto* text = new vorlane::InputBox("Camera name", &gallery);
  text->setGeometry(12, 112, 350, 30);
  // The tick box below uses the same value, which lines up the two value columns.
  text->SetValueLeft(1770);
  text->SetValue("Front door");
  auto* tick = new vorlane::InputBox("PTZ", &gallery);
  tick->setGeometry(12, 144, 350, 30);
  tick->SetStyle(1);
  tick->SetValueLeft(1770);
  // The text stands beside the tick, through TickValue, so the caption is emptied.
  tick->SetCaption("");
  tick->TickValue()->setText("Configure PTZ");
  tick->SetValue(true);
  tick->SetDescription("Tick this box to set up the pan, tilt and zoom control of the camera after the wizard.");

  Caption("Archive time", 236, &gallery);
  // The picker is opened for this field further down, and the text is its starting time.
  auto* timeField = new QLineEdit("15:00", &gallery);
  timeField->setGeometry(250, 236, 110, 22);

  Caption("HyperLink", 262, &gallery);
  auto* hyper = new vorlane::HyperLink("vorlane.example", &gallery);
  hyper->setGeometry(130, 262, 120, 20);
  hyper->SetAutoSize(true);

  Caption("HelpLink", 300, &gallery);
  auto* help = new vorlane::HelpLink(&gallery);
  help->setGeometry(130, 300, 120, 20);

  gallery.show();
  gallery.activateWindow();
  Settle(300);
  // A control has keyboard focus only while its window is active, hence the activation and the
  // wait before this. The tab reason makes it count as reached by keyboard.
  hyper->setFocus(Qt::TabFocusReason);
  Settle(200);

  vorlane::TimeBox* picker = vorlane::TimeBox::Dropdown(timeField);
  Settle(300);

  // grab draws the gallery and its child controls only. The picker is a separate window, so it is
  // grabbed on its own while still open and painted in afterwards.
  QPixmap shot = gallery.grab();
  const QPixmap dial = picker->grab();
  {
    // The picker is a window of its own: drawn where it opened, over the gallery.
    QPainter painter(&shot);
    // Turns the picker's screen position into one inside the gallery: with the gallery's content
    // starting at 100,100, a picker at 350,360 is drawn at 250,260. Parts that reach past the edge
    // of the picture are cut off.
    const QPoint at = gallery.mapFromGlobal(picker->geometry().topLeft());
    painter.drawPixmap(at, dial);
  }
  picker->close();
  // Saving does not create folders, so the parent folder is made first; if that fails, no picture
  // is written.
  const bool saved =
      vorlane::MakePath(vorlane::ParentFolder(output)) && shot.save(QString::fromStdString(output), "PNG");
  // Focus and time are read after the picker has closed, so they tell the state at the end of the
  // run, not at the moment of the picture.
  std::printf("%s: %dx%d, hyperlink focused: %s, time %s\n", output.c_str(), shot.width(), shot.height(),
              hyper->hasFocus() ? "yes" : "no", timeField->text().toUtf8().constData());
  return saved && !shot.isNull() ? 0 : 1;
}
