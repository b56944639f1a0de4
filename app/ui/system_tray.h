// The notification-area icon of the main window, as the main window drives it. Widgets-free.
#pragma once

#include <functional>
#include <string>

class QIcon;
class QObject;

namespace vorlane {

class SystemTray {
 public:
  virtual ~SystemTray() = default;

  // The object that receives the icon's mouse events.
  virtual void Attach(QObject* eventSink) = 0;
  // Adds the icon to the notification area / removes it.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void SetIcon(const QIcon& icon) = 0;
  virtual std::string ToolTipText() const = 0;
  virtual void SetToolTipText(const std::string& text) = 0;

  // Button 1 is the left, 2 the right button; shift is the 1 Shift, 2 Ctrl, 4 Alt mask.
  std::function<void(int button, int shift, int x, int y)> MouseDown;
  std::function<void()> DblClick;
};

}  // namespace vorlane
