// The notification-area icon over QSystemTrayIcon.
#pragma once

#include <memory>

#include "app/ui/windows/system_tray.h"

class QMenu;
class QSystemTrayIcon;

namespace vorlane {

class QtSystemTray final : public SystemTray {
 public:
  QtSystemTray();
  ~QtSystemTray() override;

  // The menu that desktops which show the icon's menu themselves (StatusNotifier hosts) offer.
  void SetContextMenu(QMenu* menu);

 protected:
  void AddIcon() override;
  void ModifyIcon() override;
  void DeleteIcon() override;

 private:
  std::unique_ptr<QSystemTrayIcon> icon_;
};

}  // namespace vorlane
