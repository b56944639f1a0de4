// The main window's close request, window-state changes, tray icon and placement.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWindow>

#include "app/engine/seams/capture_source.h"
#include "app/engine/seams/monitoring_engine.h"
#include "app/engine/seams/tool_windows.h"
#include "app/engine/seams/video_windows.h"
#include "app/engine/seams/web_server.h"
#include "app/common/daily_log.h"
#include "app/common/error_report.h"
#include "app/settings/settings.h"
#include "app/ui/main/main_window.h"
#include "app/ui/kit/mouse_cls.h"
#include "app/ui/windows/system_tray.h"
#include "app/ui/windows/window_helpers.h"

namespace vorlane {

namespace {

// Windows that follow the main window's state, and those the shutdown closes first.
constexpr const char* kFollowers[] = {"playback", "motionmap", "log", "ptzwindow"};
constexpr const char* kClosedFirst[] = {"playback", "log", "motionmap"};
// Windows the shutdown leaves for its last step.
constexpr const char* kKeptToTheEnd[] = {"main", "monitorwindow", "motionwindow"};

template <size_t N>
bool NameIn(const QWidget* window, const char* const (&names)[N]) {
  // The window's name is lowered but the candidates are not, so entries in the name lists must be
  // lower case.
  QString name = window->objectName().toLower();
  for (const char* candidate : names) {
    if (name == candidate) return true;
  }
  return false;
}

}  // namespace

// An unset trayAvailable counts as available. The answer is worked out on each call, so it can
// change while the window lives.
bool Main::UsesTray() const {
  return services_.settings.MainSystemTray && (!services_.trayAvailable || services_.trayAvailable());
}

bool Main::AskPassword(const char* caption) {
  return services_.tools.PasswordPrompt("", services_.settings.SecurityPassword, caption);
}

// May run several times for one shutdown. The first pass asks for the password and runs the first
// steps. While work is still going on, the pass hides the windows, refuses the event and leaves
// shutDownTimer_ running, whose tick calls close() again. A pass that finds nothing busy finishes
// the shutdown, which can be the first one.
void Main::closeEvent(QCloseEvent* event) {
  if (closed_) return;
  // A running timer means the password and the first steps are already done, so later passes go
  // straight to the busy check.
  if (!shutDownTimer_->Enabled()) {
    if (services_.settings.SecurityAskShutDown && !shutdownFromSignal_) {
      // A prompt that is already open counts as a refusal, so a second one is not stacked on it.
      if (services_.tools.PasswordPromptOpen() || !AskPassword(kShutDownPrompt)) {
        event->ignore();
        return;
      }
    }
    RunFirstShutdownSteps();
  }
  if (services_.engine.State().BusyCount > 0 || services_.capture.Working()) {
    services_.video.SetVisible(false);
    hide();
    event->ignore();
    if (!shutDownTimer_->Enabled()) shutDownTimer_->SetEnabled(true);
    return;
  }
  // Stopped before the final steps, so no further tick asks to close.
  shutDownTimer_->SetEnabled(false);
  services_.video.UnloadMotionWindow();
  services_.video.UnloadMonitorWindow();
  if (UsesTray()) services_.tray.Hide();
  WriteLog("Vorlane closing");
  // Set before onEnded runs, so that a close request from there on returns at the top.
  closed_ = true;
  event->accept();
  if (services_.onEnded) services_.onEnded(0);
}

void Main::RunFirstShutdownSteps() {
  services_.tools.RemoveKeyboardHook();
  try {
    // A failed save is reported and the shutdown goes on.
    if (services_.saveProfile) services_.saveProfile();
  } catch (...) {
    ReportError(CurrentError(), 30, "Form_Unload", "Main");
  }
  services_.engine.SetMonitoring(false);
  // topLevelWidgets() returns a list by value, so closing windows does not disturb the loop. This
  // pass closes the named windows even when hidden; the later one takes only visible windows.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (NameIn(window, kClosedFirst)) window->close();
  }
  services_.web.StopServer();
  for (QWidget* window : QApplication::topLevelWidgets()) {
    // Closing this window here would enter closeEvent again. The monitor and motion windows stay
    // until closeEvent unloads them.
    if (window != this && window->isVisible() && !NameIn(window, kKeptToTheEnd)) window->close();
  }
  services_.engine.DetectTimer().SetEnabled(false);
}

void Main::CloseWindow() {
  // Queued, as a click on the close box arrives: the caller's tick ends first.
  QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void Main::RequestShutdownFromSignal() {
  if (shutdownFromSignal_ || shutDownTimer_->Enabled() || closed_) return;
  // Set before close(), because closeEvent reads it to skip the password prompt.
  shutdownFromSignal_ = true;
  close();
}

void Main::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) OnWindowStateChanged();
}

void Main::OnWindowStateChanged() {
  bool minimised = isMinimized();
  bool becameNormal = wasMinimised_ && !minimised;
  // Updated before the prompt, because a refusal calls Minimise(), which brings another state
  // change here. That one sees a minimised window, skips the prompt and hides the followers.
  wasMinimised_ = minimised;
  if (!UsesTray() && becameNormal && services_.settings.SecurityAskSysTrayPopup) {
    if (services_.tools.PasswordPromptOpen()) return;
    if (!AskPassword(kRestorePrompt)) {
      Minimise();
      return;
    }
  }
  services_.engine.State().AutoMinimiseTime.reset();
  services_.engine.ShowStreamClick();
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (NameIn(window, kFollowers)) window->setVisible(!minimised);
  }
  if (UsesTray()) {
    if (minimised) {
      // With the tray in use, the icon stands in for the minimised window, which is hidden
      // altogether; wasMinimised_ then lets IsMinimised() tell this from other hiding.
      services_.tray.Show();
      hide();
    } else {
      services_.tray.Hide();
    }
  }
}

void Main::SysTray_MouseDown(int button) {
  if (button != 2) return;
  BringToFront();
  popup_->popup(QCursor::pos());
}

// Also serves the popup menu's Show item, so both ways back ask for the password when the setting
// is on.
void Main::SysTray_DblClick() {
  if (services_.settings.SecurityAskSysTrayPopup) {
    if (services_.tools.PasswordPromptOpen()) return;
    if (!AskPassword(kRestorePrompt)) return;
  }
  BringToFront();
}

void Main::PopupItemClick(int index) {
  // The index is the item's position in the menu made by BuildControls; 1 is the separator. Exit
  // goes through closeEvent with its password check.
  switch (index) {
    case 0: services_.engine.SetMonitoring(!services_.engine.State().Monitoring); break;
    case 2: SysTray_DblClick(); break;
    case 3: close(); break;
    default: break;
  }
}

PixelRect Main::Placement() const {
  QRect rect = isMinimized() || isMaximized() ? normalGeometry() : frameGeometry();
  // Right and bottom are exclusive: left 10 and width 300 give 310, where QRect's right() would
  // give 309.
  return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

void Main::SetPlacement(const PixelRect& rect) {
  // Wayland does not let a client place its own top-level windows. Elsewhere only the position is
  // applied, as BuildControls fixes the size.
  if (QGuiApplication::platformName().startsWith("wayland")) return;
  move(rect.left, rect.top);
}

bool Main::IsMinimised() const { return isMinimized() || (UsesTray() && !isVisible() && wasMinimised_); }

void Main::Minimise() {
  if (!isVisible()) show();
  // Adding the flag keeps the others, such as maximised, for the later restore.
  setWindowState(windowState() | Qt::WindowMinimized);
}

void Main::BringToFront() {
  if (!isVisible()) show();
  ForceForeground(this);
}

void Main::NudgeMouse() { MouseCls().Nudge(); }

void Main::HideTrayIcon() { services_.tray.Hide(); }

// Ends at most once and without closeEvent: no prompt and no shutdown steps. onEnded gets 1 here
// and 0 after a normal close.
void Main::EndProgram() {
  if (ended_) return;
  ended_ = true;
  if (IsMinimised()) services_.tray.Hide();
  if (services_.onEnded) services_.onEnded(1);
}

}  // namespace vorlane
