// ConnectSet: standalone or client of a central console, the dial-up connection and the console's
// folder, camera name and trigger.
#pragma once

#include <QWidget>
#include <string>

#include "app/ui/pages/page_registry.h"
#include "app/ui/pages/settings_panel.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vorlane {

class NumberBox;

inline constexpr const char* kNeedDialUpMessage = "You need to specify a dial up connection";
inline constexpr const char* kBadConsolePathMessage =
    "The console address you have specified is invalid. Please confirm it exists, and try again.";
// The longest camera name: the console folder's files add their suffixes to it.
inline constexpr size_t kMaxFeedNameLength = 240;

// The camera-name rules: "" when the name may be used, else the message that refuses it.
std::string CheckFeedName(const std::string& name);

class ConnectSet final : public QWidget, public SettingsPanel {
 public:
  explicit ConnectSet(const PageServices& services, QWidget* parent = nullptr);

  QWidget* Widget() override { return this; }
  void Load() override;
  void Save() override;
  std::optional<std::string> Title() const override { return "Connection"; }
  std::optional<std::string> Description() const override;
  std::optional<int32_t> HelpID() const override { return 48; }
  std::optional<bool> Check(bool setFocus) override;

  QRadioButton* Controller(int index) const { return controller_[index]; }
  QRadioButton* Network(int index) const { return network_[index]; }
  QComboBox* DialUpList() const { return dialUpList_; }
  QLineEdit* ControllerPathBox() const { return pathBox_; }
  QPushButton* ControllerPathSelect() const { return pathSelect_; }
  QLineEdit* CameraNameBox() const { return nameBox_; }
  NumberBox* ConsoleTriggerEvents() const { return triggerEvents_; }
  NumberBox* ConsoleTriggerDelay() const { return triggerDelay_; }
  QCheckBox* AllowAdmin() const { return allowAdmin_; }
  QCheckBox* SaveLocally() const { return saveLocally_; }

 private:
  void SelectController(int index);
  void SelectNetwork(int index);
  bool Refuse(const char* message, QWidget* focus);
  bool Refuse(const std::string& message, QWidget* focus);

  PageServices services_;
  QRadioButton* controller_[2];
  QRadioButton* network_[2];
  QButtonGroup* controllerGroup_;
  QButtonGroup* networkGroup_;
  QLabel* dialUpLabel_;
  QComboBox* dialUpList_;
  QLabel* consoleLabels_[5];
  QLineEdit* pathBox_;
  QPushButton* pathSelect_;
  QLineEdit* nameBox_;
  NumberBox* triggerEvents_;
  NumberBox* triggerDelay_;
  QCheckBox* allowAdmin_;
  QCheckBox* saveLocally_;
};

void RegisterConnectPage();

}  // namespace vorlane
