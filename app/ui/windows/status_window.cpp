/*
 * Shows the progress of a long job in a window that can outlast the object the job holds.
 * StatusWindow creates the form on first use and hands it the hide timer; from then on the form
 * owns itself and is deleted through the event loop. The two share a State, which tells
 * StatusWindow whether its raw pointer still holds and keeps the Cancel answer after the form is
 * gone. Once Finished has run, further titles and lines are dropped.
 */
#include "app/ui/windows/status_window.h"

#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

#include "app/ui/forms/twips.h"

namespace vorlane {

using namespace std::chrono_literals;

// The window itself; it deletes itself when unloaded.
class StatusWindowForm final : public QDialog {
 public:
  StatusWindowForm(std::unique_ptr<UiTimer> hideTimer, std::shared_ptr<StatusWindow::State> state)
      : QDialog(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
        hideTimer_(std::move(hideTimer)),
        state_(std::move(state)) {
    state_->formAlive = true;
    setObjectName("StatusWindow");
    setAttribute(Qt::WA_ShowWithoutActivating);
    list_ = new QListWidget(this);
    list_->setObjectName("List");
    list_->setGeometry(0, 0, Twips::ToPixels(2775), Twips::ToPixels(1815));
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName("CancelNow");
    cancel_->setGeometry(Twips::ToPixels(840), Twips::ToPixels(1860), Twips::ToPixels(1095), Twips::ToPixels(315));
    cancel_->setAutoDefault(false);
    // Written to the shared state rather than the form, so Canceled() still answers after the form
    // is deleted.
    connect(cancel_, &QPushButton::clicked, this, [this] { state_->canceled = true; });
    setFixedSize(Twips::ToPixels(2775), Twips::ToPixels(2220));
    PlaceBottomRight();
  }
  ~StatusWindowForm() override { state_->formAlive = false; }

  void Start(const QString& title, bool allowCancel) {
    setWindowTitle(title);
    cancel_->setEnabled(allowCancel);
    show();
    PlaceBottomRight();  // the frame is known once shown
  }

  void AddItem(const QString& text) {
    // takeItem gives up ownership of the item, so it has to be deleted here.
    if (list_->count() >= StatusWindow::kMaxLines) delete list_->takeItem(0);
    list_->addItem(text);
    WidenFor(text);
    // Selecting the new line also scrolls the list to it.
    list_->setCurrentRow(list_->count() - 1);
  }

  void FinishLater() {
    cancel_->setEnabled(false);
    // The form owns this timer, so the callback cannot outlive the captured pointer.
    hideTimer_->Start(5000ms, [this] { Unload(); });
  }

  void Unload() {
    // Stopped first, so the timer cannot call Unload again while the deletion is pending.
    hideTimer_->Stop();
    hide();
    deleteLater();
  }

 protected:
  // Escape presses Cancel; the window itself never closes on it.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) {
      if (cancel_->isEnabled()) cancel_->click();
      return;
    }
    QDialog::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override { event->ignore(); }

 private:
  // The designed width holds the lines in the narrow Windows dialog font; ours is wider and would
  // crop them. The window grows to its longest line, up to half the screen (a longer line scrolls),
  // keeping Cancel centred and the window in its corner.
  void WidenFor(const QString& text) {
    constexpr int kItemMargins = 8;
    // Room for the text, its margins, both frame edges and the vertical scroll bar: 300 + 8 + 2 *
    // 1 + 16 gives 326 pixels.
    const int needed = list_->fontMetrics().horizontalAdvance(text) + kItemMargins + 2 * list_->frameWidth() +
                       list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_);
    // Starting from the present width keeps the limit from falling below it on a small screen.
    int limit = list_->width();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      limit = std::max(limit, screen->availableGeometry().width() / 2);
    }
    const int width = std::min(needed, limit);
    // The window only grows; shorter lines later do not shrink it.
    if (width <= list_->width()) return;
    list_->resize(width, list_->height());
    cancel_->move((width - cancel_->width()) / 2, cancel_->y());
    setFixedSize(width, height());
    PlaceBottomRight();
  }

  // Bottom-right of the available area, so a panel never covers Cancel.
  void PlaceBottomRight() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    const QSize frame = frameGeometry().size();
    // right() and bottom() are the last pixels inside the area, hence the + 1: with right 1919 and
    // a frame 200 wide, the window starts at 1720.
    move(area.right() + 1 - frame.width(), area.bottom() + 1 - frame.height());
  }

  std::unique_ptr<UiTimer> hideTimer_;
  std::shared_ptr<StatusWindow::State> state_;
  QListWidget* list_;
  QPushButton* cancel_;
};

StatusWindow::StatusWindow(std::unique_ptr<UiTimer> hideTimer)
    : pendingTimer_(hideTimer ? std::move(hideTimer) : MakeQtUiTimer()), state_(std::make_shared<State>()) {}

StatusWindow::~StatusWindow() {
  // After Finished(false) the form is left to its timer, which is why it holds the state by shared
  // pointer.
  if (!finished_) Finished(true);
}

// Gives the form to write to, or nullptr once the job is finished or the form is deleted. A
// deleted form is not made again, as form_ stays set and the timer has been moved away.
StatusWindowForm* StatusWindow::Form() {
  if (finished_) return nullptr;
  if (form_ == nullptr) form_ = new StatusWindowForm(std::move(pendingTimer_), state_);
  return state_->formAlive ? form_ : nullptr;
}

void StatusWindow::Start(const std::string& title, bool allowCancel) {
  if (StatusWindowForm* form = Form()) form->Start(QString::fromStdString(title), allowCancel);
}

void StatusWindow::AddItem(const std::string& text) {
  if (StatusWindowForm* form = Form()) form->AddItem(QString::fromStdString(text));
}

void StatusWindow::Finished(bool closeNow) {
  // The first call decides: closing at once after Finished(false) does not cut the wait short.
  if (finished_) return;
  finished_ = true;
  if (form_ == nullptr || !state_->formAlive) return;
  if (closeNow) {
    form_->Unload();
  } else {
    form_->FinishLater();
  }
}

bool StatusWindow::Canceled() const { return state_->canceled; }

// Keeps returning the form while it waits for its timer and until the event loop has deleted it,
// so the window may already be hidden.
QWidget* StatusWindow::Window() const { return (form_ != nullptr && state_->formAlive) ? form_ : nullptr; }

}  // namespace vorlane
