// VideoSet: the video source of the live capture control, its own dialogs, reconnecting and the
// image flip. Source changes and dialogs take effect at once; only the flip waits for Save.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "app/engine/pseudo_thread.h"
#include "app/ui/pages/page_registry.h"
#include "app/ui/pages/settings_panel.h"

class QComboBox;
class QPushButton;

namespace vorlane {

inline constexpr const char* kLoadSourceFailed = "Error loading video source driver.";

class VideoSet final : public QWidget, public SettingsPanel {
 public:
  // Needs the settings and the capture control; the engine, windows and tool windows when present.
  explicit VideoSet(const PageServices& services, QWidget* parent = nullptr);

  QWidget* Widget() override { return this; }
  void Load() override;
  void Save() override;
  std::optional<std::string> Title() const override { return "Video feed"; }
  std::optional<std::string> Description() const override {
    return "These settings affect the video feed that Vorlane uses.";
  }
  std::optional<int32_t> HelpID() const override { return 30; }

  QComboBox* DriverList() const { return driverList_; }
  QComboBox* FlipList() const { return flipList_; }
  QPushButton* SourceButton() const { return sourceButton_; }
  QPushButton* FormatButton() const { return formatButton_; }
  QPushButton* ReconnectButton() const { return reconnectButton_; }
  QPushButton* WizardButton() const { return wizardButton_; }
  QPushButton* FramerateButton() const { return framerateButton_; }
  QPushButton* TunerButton() const { return tunerButton_; }
  QPushButton* CrossbarButton() const { return crossbarButton_; }
  PseudoThread& Async() { return async_; }

  // A pick in the source list, as the user makes it.
  void PickSource(int index);

 private:
  void ApplyButtonRule();
  void ConnectSource();
  void Reconnect();
  void StartDialog(const QString& job);
  void RunDialogJob(const QString& job);
  // Monitoring off for a change; the previous state is kept in savedMonitoring_.
  void PauseMonitoring();
  void RestoreMonitoring();
  bool Monitoring() const;

  PageServices services_;
  std::vector<std::string> sourceIds_;
  bool savedMonitoring_ = false;
  PseudoThread async_;
  QComboBox* driverList_;
  QComboBox* flipList_;
  QPushButton* sourceButton_;
  QPushButton* formatButton_;
  QPushButton* reconnectButton_;
  QPushButton* wizardButton_;
  QPushButton* framerateButton_;
  QPushButton* tunerButton_;
  QPushButton* crossbarButton_;
};

void RegisterVideoPage();

}  // namespace vorlane
