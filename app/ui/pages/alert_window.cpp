/*
 * Builds the alerts window from a table of four sections and keeps at most one of it alive.
 * ShowAlertSet creates the window or brings the existing one forward. The caller's mode function
 * is asked for the detection mode when the window appears, and EnableForMode turns the answer into
 * a row of enabled buttons. A click passes the section's page name to ShowSettingsPage. One index
 * from 0 to 3 ties together the section, its picture, its button and its column in the mode table.
 */
#include "app/ui/pages/alert_window.h"

#include <QFont>
#include <algorithm>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

#include "app/common/daily_log.h"
#include "app/common/error_report.h"
#include "app/ui/kit/help_link.h"
#include "app/ui/forms/localise.h"
#include "app/ui/pages/page_layout.h"
#include "app/ui/pages/settings_pages.h"
#include "app/ui/windows/window_helpers.h"

namespace vorlane {
namespace {

// The guarded pointer turns null by itself when Qt deletes the window, so a closed window is never
// reached through it.
QPointer<AlertSet>& OpenAlertSet() {
  static QPointer<AlertSet> window;
  return window;
}

// heading, text and button are shown to the user, name becomes the button's object name, and page
// is the key handed to ShowSettingsPage.
struct AlertSection {
  const char* heading;
  const char* text;
  const char* button;
  const char* name;
  const char* page;
};

// The order is fixed: SectionPicture and the columns of kEnabledByMode use the same positions, so
// moving a row here means moving its picture and its column too.
constexpr AlertSection kSections[] = {
    {"Email settings ", "Configure how Vorlane sends email to notify the user of an alert", "&Email...", "EmailButton",
     "EmailSet"},
    {"FTP settings ", "Control how Vorlane connects to a web server to upload webpages", "&FTP...", "FTPButton",
     "FTPSet"},
    {"Audio settings ", "Play an audio alert whenever Vorlane detects motion", "&Audio...", "AudioButton",
     "AudioSet"},
    {"External Application settings ",
     "Specify an external application for Vorlane to run in the event of an alert", "E&xecute...", "ExecuteButton",
     "ExecuteSet"},
};

// Enabled buttons by detection mode (web camera, time-lapse, motion detection).
constexpr bool kEnabledByMode[3][4] = {
    {false, true, false, false},
    {true, true, false, false},
    {true, true, true, true},
};

// A small picture of each action: an envelope, an upload arrow, a speaker, a console window.
QPixmap SectionPicture(int index, int size) {
  QPixmap picture(size, size);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  // The shapes below are drawn on a 32 by 32 grid and scaled to the requested size; at 48 pixels
  // each grid unit becomes 1.5 pixels.
  painter.scale(size / 32.0, size / 32.0);
  painter.setPen(QPen(QColor(40, 60, 110), 1.5));
  switch (index) {
    case 0:
      painter.setBrush(QColor(250, 240, 200));
      painter.drawRect(QRectF(3, 8, 26, 17));
      painter.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(16, 18), QPointF(29, 8)}));
      break;
    case 1: {
      painter.setBrush(QColor(180, 210, 250));
      painter.drawEllipse(QRectF(3, 14, 26, 14));
      painter.setBrush(QColor(60, 150, 60));
      painter.drawPolygon(QPolygonF({QPointF(16, 2), QPointF(24, 11), QPointF(19, 11), QPointF(19, 20),
                                     QPointF(13, 20), QPointF(13, 11), QPointF(8, 11)}));
      break;
    }
    case 2: {
      painter.setBrush(QColor(200, 200, 210));
      painter.drawPolygon(QPolygonF({QPointF(4, 12), QPointF(10, 12), QPointF(17, 5), QPointF(17, 27),
                                     QPointF(10, 20), QPointF(4, 20)}));
      painter.setBrush(Qt::NoBrush);
      // Qt counts arc angles in sixteenths of a degree, so each arc runs from -60 to +60 degrees
      // and opens to the right of the speaker.
      painter.drawArc(QRectF(15, 10, 8, 12), -60 * 16, 120 * 16);
      painter.drawArc(QRectF(15, 6, 14, 20), -60 * 16, 120 * 16);
      break;
    }
    default: {
      painter.setBrush(QColor(30, 30, 40));
      painter.drawRoundedRect(QRectF(3, 5, 26, 22), 2, 2);
      painter.setPen(QPen(QColor(120, 230, 120), 2));
      painter.drawPolyline(QPolygonF({QPointF(8, 11), QPointF(12, 15), QPointF(8, 19)}));
      painter.drawLine(QPointF(14, 20), QPointF(22, 20));
      break;
    }
  }
  return picture;
}

}  // namespace

AlertSet::AlertSet(std::function<int32_t()> mode, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      mode_(std::move(mode)) {
  setObjectName("AlertSet");
  setWindowTitle("Vorlane - Alert Settings");
  // Closing deletes the window, which clears the guarded pointer and makes the next ShowAlertSet
  // build a new one.
  setAttribute(Qt::WA_DeleteOnClose);
  const int width = 7200;
  auto* title = AddPageLabel(this, "TitleLabel", "Alert Settings", TwipsRect(240, 120, 6600, 360));
  QFont bold = title->font();
  bold.setPointSizeF(12);
  bold.setBold(true);
  title->setFont(bold);
  auto* text = AddPageLabel(this, "DescriptionLabel",
                            "The alert settings allow you to control how Vorlane responds when the user needs to be "
                            "alerted to an action, such as motion. You can choose between Email, FTP, audio, or "
                            "executing an external application.",
                            TwipsRect(240, 540, 6720, 720));
  text->setWordWrap(true);

  // Positions are in twips. The sections start at 1380, 2400, 3420 and 4440, which leaves top at
  // 5460 for the help link and Close, and gives a total height of 6060.
  int top = 1380;
  for (int i = 0; i < 4; ++i) {
    const AlertSection& section = kSections[i];
    QLabel* heading = AddPageLabel(this, (std::string("Heading") + std::to_string(i)).c_str(), section.heading,
                                   TwipsRect(240, top, 6720, 255));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    auto* picture = new QLabel(this);
    picture->setObjectName(QString("Picture%1").arg(i));
    picture->setGeometry(TwipsRect(360, top + 300, 540, 540));
    picture->setPixmap(SectionPicture(i, Px(540)));
    QLabel* body = AddPageLabel(this, (std::string("Text") + std::to_string(i)).c_str(), section.text,
                                TwipsRect(1080, top + 330, 4200, 480));
    body->setWordWrap(true);
    buttons_[i] = AddPageButton(this, section.name, section.button, TwipsRect(5520, top + 390, 1440, 375));
    // Without this a QDialog makes its push buttons auto-default, and Enter could open a page.
    buttons_[i]->setAutoDefault(false);
    // The lambda keeps its own copy of the page name, since it runs long after this loop has
    // ended.
    const std::string page = section.page;
    connect(buttons_[i], &QPushButton::clicked, this, [page] {
      // An exception must not leave a slot and pass through Qt's event handling, so a page that
      // fails to open is logged and this window stays usable.
      try {
        ShowSettingsPage(page, 0);
      } catch (...) {
        WriteLog(ErrorReportText(CurrentError(), 0, "PageButton_Click", "AlertSet", ""));
      }
    });
    top += 1020;
  }
  auto* help = new HelpLink(this);
  help->setObjectName("HelpLink1");
  help->move(Px(240), Px(top + 120));
  close_ = AddPageButton(this, "CloseButton", "&Close", TwipsRect(5520, top + 60, 1440, 375));
  close_->setAutoDefault(false);
  // reject() ends in QDialog::done(), which honours WA_DeleteOnClose, so this button also deletes
  // the window.
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  setFixedSize(Px(width), Px(top + 600));
  // Runs last so that all the controls already exist when it goes through the window.
  LocaliseControls(this);
}

void AlertSet::EnableForMode(int32_t mode) {
  // Modes outside the table use its nearest row: -1 acts as 0 and 7 as 2.
  const int row = std::clamp(mode, 0, 2);
  for (int i = 0; i < 4; ++i) buttons_[i]->setEnabled(kEnabledByMode[row][i]);
}

void AlertSet::showEvent(QShowEvent* event) {
  // Set before the base class handles the event, so the buttons are already right when the window
  // appears. An empty mode function leaves them as they were.
  if (mode_) EnableForMode(mode_());
  QDialog::showEvent(event);
}

AlertSet* AlertSet::Instance() { return OpenAlertSet().data(); }

// mode and owner matter only when the window is created. While it exists, later calls keep the
// function and the owner it was first given.
AlertSet* AlertSet::ShowAlertSet(const std::function<int32_t()>& mode, QWidget* owner) {
  QPointer<AlertSet>& window = OpenAlertSet();
  if (window.isNull()) {
    window = new AlertSet(mode, owner);
    CentreOn(*window, AvailableScreenArea());
  }
  // show() on a visible window sends no show event, so the mode is asked for here. A hidden window
  // gets it from showEvent instead.
  if (window->isVisible() && window->mode_) window->EnableForMode(window->mode_());
  window->show();
  window->raise();
  window->activateWindow();
  return window.data();
}

}  // namespace vorlane
