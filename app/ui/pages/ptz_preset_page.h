// "PTZPresetSet": the home position and the camera presets as one list, with the tour settings of
// each preset and "Set to current", which takes the camera's position (and stores it in the
// camera's slot when it has one).
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "app/ui/pages/page_registry.h"
#include "app/ui/pages/settings_panel.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vorlane {

class NumberBox;

class PTZPresetSet final : public QWidget, public SettingsPanel {
 public:
  // The only constructor argument with a default is the parent; RegisterPTZPages creates the page
  // without one and returns it as a unique_ptr to the panel.
  PTZPresetSet(Settings& settings, PTZController* ptz, QWidget* parent = nullptr);

  // The page is its own widget, so the pointer is valid only as long as the panel itself.
  QWidget* Widget() override { return this; }
  void Load() override;
  void Save() override;
  std::optional<std::string> Title() const override { return "PTZ Presets"; }
  std::optional<std::string> Description() const override {
    return "The PTZ preset page allows you to configure various preset positions for the PTZ camera.";
  }
  // PTZSet returns the same number, so both PTZ pages lead to one help topic.
  std::optional<int32_t> HelpID() const override { return 49; }

  QListWidget* PresetList() const { return list_; }
  QPushButton* NewButton() const { return new_; }
  QPushButton* DeleteButton() const { return delete_; }
  QPushButton* SetToCurrentButton() const { return setCurrent_; }
  QLineEdit* Caption() const { return caption_; }
  QLineEdit* PanValue() const { return panValue_; }
  QLineEdit* TiltValue() const { return tiltValue_; }
  QCheckBox* CyclingBox() const { return cycling_; }
  NumberBox* DelayValue() const { return delay_; }

 private:
  // A default entry is not deleted, has no name, sits at pan 0 and tilt 0 and takes no part in
  // roaming.
  struct Entry {
    bool deleted = false;
    std::string name;
    float pan = 0;
    float tilt = 0;
    bool roamingEnabled = false;
    int32_t roamingDelay = 0;
  };

  void AddRow(int entry);
  void RowSelected();
  void ShowEntry();
  void ApplyDelayRule();
  void NewClicked();
  void DeleteClicked();
  void SetToCurrentClicked();

  // Held by reference, so the settings object must outlive the page.
  Settings& settings_;
  // May be null: RegisterPTZPages refuses missing settings but passes the controller on unchecked.
  PTZController* ptz_;
  std::vector<Entry> entries_;
  int selected_ = 0;
  bool showing_ = false;
  // The control pointers from here on have no initialiser, so the constructor must set them before
  // an accessor is used.
  QListWidget* list_;
  QPushButton* new_;
  QPushButton* delete_;
  QPushButton* setCurrent_;
  QLineEdit* caption_;
  QLineEdit* panValue_;
  QLineEdit* tiltValue_;
  QCheckBox* cycling_;
  NumberBox* delay_;
  QLabel* waitLabel_;
  QLabel* secondsLabel_;
};

}  // namespace vorlane
