// The notification-area icon of the main window, as the main window drives it. Widgets-free.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QIcon>

class QObject;

namespace vorlane {

// What the desktop reports about a use of the icon.
enum class TrayActivation { Trigger, Context, DoubleClick, Other };

// One mouse event of the icon: button 1 is the left, 2 the right button.
struct TrayMouseEvent {
  enum Kind { MouseDown, MouseUp, Click, DblClick } kind;
  int button = 0;
  bool operator==(const TrayMouseEvent&) const = default;
};

// The events one activation raises, in order: a press and release of the left (Trigger) or the
// right button (Context), each followed by Click; DblClick alone for a double click.
std::vector<TrayMouseEvent> TrayEventsFor(TrayActivation activation);

class SystemTray {
 public:
  virtual ~SystemTray() = default;

  // Keeps the object that stands for the icon's receiver; raises ComError 5 when one is attached.
  void Attach(QObject* eventSink);
  void Detach();
  bool Attached() const { return eventSink_ != nullptr; }

  // Adds the icon to the notification area / sends it again while shown / removes it.
  void Show();
  void Update();
  void Hide();
  bool Visible() const { return visible_; }
  // Does nothing when the icon already is in that state.
  void SetVisible(bool visible);

  QIcon Icon() const { return icon_; }
  // A null icon raises ComError 380 and keeps the icon shown.
  void SetIcon(const QIcon& icon);
  // Shows an icon loaded from the program's resources; Icon then reads empty.
  void SetIconResource(const QIcon& loaded);

  std::string ToolTipText() const { return toolTip_; }
  // Keeps the first 63 characters.
  void SetToolTipText(const std::string& text);

  // Shift is the 1 Shift, 2 Ctrl, 4 Alt mask; x and y are the pointer's screen position.
  std::function<void(int button, int shift, int x, int y)> MouseDown;
  std::function<void(int button, int shift, int x, int y)> MouseMove;
  std::function<void(int button, int shift, int x, int y)> MouseUp;
  std::function<void()> Click;
  std::function<void()> DblClick;

 protected:
  // The notification area itself.
  virtual void AddIcon() = 0;
  virtual void ModifyIcon() = 0;
  virtual void DeleteIcon() = 0;

  // Raises the mouse events of one activation.
  void Activated(TrayActivation activation, int shift, int x, int y);
  const QIcon& ShownIcon() const { return shownIcon_; }

 private:
  QObject* eventSink_ = nullptr;
  bool visible_ = false;
  QIcon icon_;
  QIcon shownIcon_;
  std::string toolTip_;
};

}  // namespace vorlane
