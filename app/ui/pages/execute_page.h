// ExecuteSet: the command line run on an alert and its rate limit; Test starts what the box shows.
#pragma once

#include <QWidget>

#include "app/ui/pages/page_registry.h"
#include "app/ui/pages/settings_panel.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorlane {

class NumberBox;

class ExecuteSet final : public QWidget, public SettingsPanel {
 public:
  // Raises an error if the services carry no settings; the other services are not checked here.
  explicit ExecuteSet(const PageServices& services, QWidget* parent = nullptr);

  QWidget* Widget() override { return this; }
  void Load() override;
  void Save() override;
  std::optional<std::string> Title() const override { return "Execution"; }
  std::optional<std::string> Description() const override;
  std::optional<int32_t> HelpID() const override { return 312; }
  std::optional<bool> TestButton() const override { return true; }
  void Test() override;
  // Accepts the page as it stands, so even an empty command with the box ticked can be saved; the
  // number boxes were given their ranges when created.
  std::optional<bool> Check(bool) override { return true; }

  QCheckBox* EnableExecute() const { return enable_; }
  QLineEdit* ExecuteBox() const { return command_; }
  QPushButton* ExecuteBoxSelect() const { return select_; }
  NumberBox* ExecuteTriggerOn() const { return triggerOn_; }
  NumberBox* ExecuteTriggerOnDelay() const { return triggerDelay_; }
  NumberBox* ExecuteBufferBox() const { return buffer_; }

 private:
  // Has to be called after code changes enable_, since only a user's click triggers it by itself.
  void ApplyEnabling();
  void SelectProgram();

  PageServices services_;
  QCheckBox* enable_;
  QLineEdit* command_;
  QPushButton* select_;
  NumberBox* triggerOn_;
  NumberBox* triggerDelay_;
  NumberBox* buffer_;
  // 0 belongs to the command box, 1 to 3 to the trigger row, 4 and 5 to the buffer row; the
  // constructor sets tooltips by these positions.
  QLabel* labels_[6];
};

void RegisterExecutePage();

}  // namespace vorlane
