// SchedSet: switches the weekly schedule on or off, edits the week and chooses what happens when a
// scheduled run ends.
#pragma once

#include <QWidget>
#include <array>

#include "app/ui/pages/page_registry.h"
#include "app/ui/pages/settings_panel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

namespace vorlane {

class Scheduler;

inline constexpr const char* kSelectFinishProfile = "You need to select a profile to load when finished";

class SchedSet final : public QWidget, public SettingsPanel {
 public:
  explicit SchedSet(Settings& settings, QWidget* parent = nullptr);

  QWidget* Widget() override { return this; }
  void Load() override;
  void Save() override;
  std::optional<std::string> Title() const override { return "Scheduling"; }
  std::optional<std::string> Description() const override;
  std::optional<int32_t> HelpID() const override { return 33; }
  // With scheduling on and "Load profile" chosen, a profile must be selected.
  std::optional<bool> Check(bool setFocus) override;

  QCheckBox* EnabledBox() const { return enabledBox_; }
  Scheduler* Grid() const { return scheduler_; }
  QRadioButton* IntervalOption(int index) const { return interval_.at(static_cast<size_t>(index)); }
  QRadioButton* FinishOption(int index) const { return finish_.at(static_cast<size_t>(index)); }
  QComboBox* FinishProfile() const { return finishProfile_; }
  QLabel* FinishLabel() const { return finishLabel_; }

 private:
  void EnabledClick();
  void FinishClick();
  int SelectedFinish() const;

  Settings& settings_;
  QCheckBox* enabledBox_;
  Scheduler* scheduler_;
  std::array<QLabel*, 2> legend_{};
  std::array<QRadioButton*, 4> interval_{};
  QLabel* finishLabel_;
  std::array<QRadioButton*, 3> finish_{};
  QComboBox* finishProfile_;
};

// Registers "SchedSet".
void RegisterSchedulePages();

}  // namespace vorlane
