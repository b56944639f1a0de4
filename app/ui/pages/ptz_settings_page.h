// "PTZSet": PTZ control on or off, the driver and the camera's address, motion tracking, preset
// cycling and the settle period. The address is shown as host, user name and a hidden password,
// which make up the driver's "Address" option ("user:password@host:port").
#pragma once

#include <QWidget>
#include <string>

#include "app/ui/pages/page_registry.h"
#include "app/ui/pages/settings_panel.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;

namespace vorlane {

class NumberBox;

inline constexpr const char* kSelectPTZDriver = "You need to select a PTZ driver.";
inline constexpr const char* kEnterPTZAddress = "You need to enter a PTZ Controller address.";

// The parts of a driver "Address" and back: "user:password@host" splits at the last "@" and
// the first ":" before it; without user name and password the address is the host alone.
struct CameraAddress {
  std::string host;
  std::string user;
  std::string password;

  static CameraAddress Parse(const std::string& address);
  std::string Compose() const;
};

class PTZSet final : public QWidget, public SettingsPanel {
 public:
  PTZSet(Settings& settings, PTZController* ptz, QWidget* parent = nullptr);

  QWidget* Widget() override { return this; }
  void Load() override;
  void Save() override;
  std::optional<bool> Check(bool setFocus) override;
  std::optional<std::string> Title() const override { return "PTZ Settings"; }
  std::optional<std::string> Description() const override {
    return "The PTZ settings allow you to configure your PTZ device to be used with Vorlane.";
  }
  std::optional<int32_t> HelpID() const override { return 49; }

  QCheckBox* EnableBox() const { return enable_; }
  QComboBox* DriverList() const { return drivers_; }
  QLineEdit* HostBox() const { return host_; }
  QLineEdit* UserBox() const { return user_; }
  QLineEdit* PasswordBox() const { return password_; }
  QCheckBox* HomeBox() const { return setHome_; }
  QCheckBox* TrackMotionBox() const { return trackMotion_; }
  QCheckBox* TrackClickBox() const { return trackClick_; }
  QCheckBox* CyclingBox() const { return cycling_; }
  NumberBox* SettlePeriod() const { return settle_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void EnableClicked();
  void TrackMotionClicked();
  void CyclingClicked();

  Settings& settings_;
  PTZController* ptz_;
  QFrame* deviceLine_;
  QFrame* trackingLine_;
  QCheckBox* enable_;
  QLabel* driverLabel_;
  QComboBox* drivers_;
  QLabel* hostLabel_;
  QLineEdit* host_;
  QLabel* userLabel_;
  QLineEdit* user_;
  QLabel* passwordLabel_;
  QLineEdit* password_;
  QCheckBox* setHome_;
  QCheckBox* trackMotion_;
  QCheckBox* trackClick_;
  QCheckBox* cycling_;
  QLabel* settleLabel_;
  NumberBox* settle_;
  QLabel* framesLabel_;
};

// Registers "PTZSet" and "PTZPresetSet".
void RegisterPTZPages();

}  // namespace vorlane
