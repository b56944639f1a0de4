// The notification-area icon over QSystemTrayIcon.
#pragma once

#include <memory>

#include "app/ui/system_tray.h"

class QMenu;
class QSystemTrayIcon;

namespace vorlane {

class QtSystemTray final : public SystemTray {
 public:
  QtSystemTray();
  // Defined in the source file, where QSystemTrayIcon is a complete type; unique_ptr cannot delete
  // the forward-declared class from here.
  ~QtSystemTray() override;

  void Attach(QObject* eventSink) override;
  void Show() override;
  void Hide() override;
  void SetIcon(const QIcon& icon) override;
  std::string ToolTipText() const override;
  void SetToolTipText(const std::string& text) override;
  bool Visible() const;

 private:
  std::unique_ptr<QSystemTrayIcon> icon_;
};

}  // namespace vorlane
