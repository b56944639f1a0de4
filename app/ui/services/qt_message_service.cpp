/*
 * Builds one modal box per Show call and turns whatever closed it into an answer code. The answer
 * and its button are kept as pairs in display order, so the default index, the escape answer and
 * the clicked button can be looked up in one list. When the time-out fires, or a timed box is
 * closed by the program's stop, the request's own time-out answer is returned in place of a
 * button's.
 */
#include "app/ui/services/qt_message_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/ui/windows/modal_stopper.h"
#include "platform/core/application_title.h"

namespace vorlane {
namespace {

// NoButton is the signal for an answer that Qt has no standard button for; Show then adds a button
// with its own caption.
QMessageBox::StandardButton StandardButtonFor(int32_t answer) {
  switch (answer) {
    case msgbox::kOK: return QMessageBox::Ok;
    case msgbox::kCancel: return QMessageBox::Cancel;
    case msgbox::kAbort: return QMessageBox::Abort;
    case msgbox::kRetry: return QMessageBox::Retry;
    case msgbox::kIgnore: return QMessageBox::Ignore;
    case msgbox::kYes: return QMessageBox::Yes;
    case msgbox::kNo: return QMessageBox::No;
    default: return QMessageBox::NoButton;
  }
}

// The style packs several choices into one number, so the icon bits are masked out before they are
// compared.
QMessageBox::Icon IconFor(int32_t style) {
  switch (style & msgbox::kIconMask) {
    case msgbox::kCritical: return QMessageBox::Critical;
    case msgbox::kQuestion: return QMessageBox::Question;
    case msgbox::kExclamation: return QMessageBox::Warning;
    case msgbox::kInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// The application title, or the program's name before the first title.
std::string DefaultMessageTitle() {
  return ApplicationTitle().empty() ? QCoreApplication::applicationName().toStdString() : ApplicationTitle();
}

}  // namespace

int32_t QtMessageService::Show(const MessageRequest& request) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(QString::fromStdString(request.title.empty() ? DefaultMessageTitle() : request.title));
  box.setText(QString::fromStdString(request.prompt));
  box.setIcon(IconFor(request.style));

  // Try Again and Continue have no standard button; they get plain buttons with their captions.
  std::vector<std::pair<QPushButton*, int32_t>> buttons;
  // The pairs keep the order of MessageButtons, because DefaultButtonIndex is used below as a
  // position in this list.
  for (int32_t answer : MessageButtons(request.style)) {
    QPushButton* button = nullptr;
    if (const auto standard = StandardButtonFor(answer); standard != QMessageBox::NoButton) {
      button = box.addButton(standard);
    } else {
      button = box.addButton(answer == msgbox::kTryAgain ? QObject::tr("&Try Again") : QObject::tr("&Continue"),
                             QMessageBox::AcceptRole);
    }
    buttons.emplace_back(button, answer);
  }
  box.setDefaultButton(buttons[DefaultButtonIndex(request.style)].first);
  const int32_t escape = EscapeAnswer(request.style);
  for (const auto& [button, answer] : buttons) {
    if (answer == escape) box.setEscapeButton(button);
  }

  // The timer's handler captures this flag by reference; that holds because exec() below does not
  // return until the box is closed, and the timer is a child of the box.
  bool timedOut = false;
  if (request.timeOutSeconds > 0) {
    auto* timer = new QTimer(&box);
    timer->setObjectName(kTimeOutTimerName);
    timer->setSingleShot(true);
    // With the usual second of 1000 ms, 5 seconds gives 5000 ms; with a test second of 1 ms it
    // gives 5 ms.
    timer->setInterval(std::chrono::milliseconds(second_.count() * request.timeOutSeconds));
    QObject::connect(timer, &QTimer::timeout, &box, [&box, &timedOut] {
      timedOut = true;
      box.done(0);
    });
    timer->start();
  }

  box.exec();
  // A box closed because the program stops answers as the box without a display does.
  if (timedOut || (box.property(kClosedByStopProperty).toBool() && request.timeOutSeconds > 0))
    return request.answerOnTimeOut;
  const QAbstractButton* clicked = box.clickedButton();
  for (const auto& [button, answer] : buttons) {
    if (button == clicked) return answer;
  }
  // Reached when no listed button was clicked, so closing the box counts as the escape answer.
  return escape;
}

}  // namespace vorlane
