// The main settings window: mode, paths, timing, post-event and pre-event recording, archive, and
// the embedded security and web server pages. One instance, modeless.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

#include "app/ui/pages/page_registry.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;

namespace vorlane {

class DiskStatisticsScan;
class NumberBox;
class SecuritySet;
class HTTPServerSet;

struct GlobalSetServices {
  PageServices pages;
  // The archive of old day folders; empty: "Archive now" reports an error.
  std::function<bool()> archiveStills;
  // Called with the codec chooser once it shows (tests answer it here).
  std::function<void(QDialog& chooser)> compressorShown;
};

class GlobalSet final : public QDialog {
 public:
  static constexpr const char* kObjectName = "GlobalSet";
  static constexpr const char* kPreviewName = "templatepreview.htm";

  explicit GlobalSet(GlobalSetServices services, QWidget* owner = nullptr);
  ~GlobalSet() override;

  // Shows the one window, making it when none is open, else brings it to the front.
  static GlobalSet* Show(const GlobalSetServices& services);
  static GlobalSet* Open();

  // Writes the webcam viewer page from the chosen template when needed.
  void CheckCaptureTemplate();

  QTabWidget* Tabs() const { return tabs_; }
  void SelectTab(int index);
  QPushButton* OKButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  SecuritySet* Security() const { return security_.get(); }
  HTTPServerSet* HTTP() const { return http_.get(); }
  DiskStatisticsScan* Scan() const { return scan_.get(); }
  // How many disk scans this opening started.
  int ScansStarted() const { return scansStarted_; }

  // Called on OK and by tests.
  void OKClicked();
  // Applies every enabling rule.
  void ApplyRules();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;

 private:
  void BuildGeneralTab(QWidget* page);
  void BuildModeTab(QWidget* page);
  void BuildTimespanTab(QWidget* page);
  void BuildArchiveTab(QWidget* page);
  void LoadControls();
  void TabShown(int index);
  // OK's checks; false when one failed (its message has been shown).
  bool RunChecks();
  void WriteSettings();
  // Check of the move-archive path, shared by OK and "Archive now".
  bool CheckArchivePath();
  void ArchiveNow();
  void VideoOptions();
  void Preview();
  void BypassWizardChanged(bool ticked);
  void BrowseFolder(QLineEdit* box, const char* title);
  void BrowseSave(QLineEdit* box);
  void UpdateDiskStatistics();
  void Closing();
  int Mode() const;

  GlobalSetServices services_;
  QTabWidget* tabs_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;

  // General
  QLineEdit* workingPath_ = nullptr;
  QPushButton* workingPathSelect_ = nullptr;
  QSlider* quality_ = nullptr;
  QLineEdit* qualityLabel_ = nullptr;
  QCheckBox* enableMonitor_ = nullptr;
  QLineEdit* monitorPath_ = nullptr;
  QPushButton* monitorPathSelect_ = nullptr;
  NumberBox* delay_ = nullptr;
  QCheckBox* startDelay_ = nullptr;
  NumberBox* startDelayTime_ = nullptr;
  QCheckBox* systemTray_ = nullptr;
  QCheckBox* showStatus_ = nullptr;
  QCheckBox* saveZoomed_ = nullptr;
  QCheckBox* bypassWizard_ = nullptr;
  QCheckBox* autoRun_ = nullptr;
  QCheckBox* autoStart_ = nullptr;
  QCheckBox* autoHide_ = nullptr;

  // Mode
  QRadioButton* detection_[3] = {};
  QSlider* sensitivity_ = nullptr;
  QLineEdit* sensitivityLabel_ = nullptr;
  QSlider* cloud_ = nullptr;
  QLineEdit* cloudLabel_ = nullptr;
  QWidget* motionLabels_[6] = {};
  QCheckBox* zoomMonitor_ = nullptr;
  QCheckBox* zoomMotion_ = nullptr;
  QCheckBox* popup_ = nullptr;
  QCheckBox* crosshairs_ = nullptr;
  NumberBox* zoomDelay_ = nullptr;
  QWidget* zoomDelayLabel_ = nullptr;
  QPushButton* advanced_ = nullptr;
  QWidget* captureLabel_[3] = {};
  QLineEdit* capturePath_ = nullptr;
  QPushButton* capturePathSelect_ = nullptr;
  QCheckBox* captureTemplate_ = nullptr;
  QComboBox* templateName_ = nullptr;
  QPushButton* captureSettings_ = nullptr;
  QLineEdit* templateFileName_ = nullptr;
  QPushButton* preview_ = nullptr;
  QWidget* timeLapseLabel_ = nullptr;
  NumberBox* delayAmt_ = nullptr;
  QComboBox* delayInterval_ = nullptr;

  // Timespan
  QWidget* timespanMotionLabels_[3] = {};
  NumberBox* triggerEvents_ = nullptr;
  NumberBox* triggerDelay_ = nullptr;
  QCheckBox* timespanEnabled_ = nullptr;
  QWidget* timespanAmountLabels_[2] = {};
  NumberBox* timespanAmount_ = nullptr;
  QRadioButton* saveTo_[2] = {};
  QPushButton* videoOptions_ = nullptr;
  QCheckBox* preRecordEnabled_ = nullptr;
  QWidget* preRecordLabels_[3] = {};
  NumberBox* preRecordPeriod_ = nullptr;
  QWidget* notice_ = nullptr;

  // Archive
  QPushButton* archiveNow_ = nullptr;
  NumberBox* fileAge_ = nullptr;
  QRadioButton* how_[2] = {};
  QLineEdit* howLocation_ = nullptr;
  QPushButton* howLocationSelect_ = nullptr;
  QCheckBox* monitorSpace_ = nullptr;
  NumberBox* monitorSpaceAmount_ = nullptr;
  QCheckBox* enableArchive_ = nullptr;
  QRadioButton* when_[3] = {};
  QLineEdit* whenTime_ = nullptr;
  QPushButton* whenSelect_ = nullptr;
  QLineEdit* diskTotal_ = nullptr;
  QLineEdit* diskFree_ = nullptr;
  QLineEdit* diskStills_ = nullptr;

  std::unique_ptr<SecuritySet> security_;
  std::unique_ptr<HTTPServerSet> http_;
  std::unique_ptr<DiskStatisticsScan> scan_;
  int shownTab_ = -1;
  bool pathEdited_ = false;
  bool statisticsStarted_ = false;
  bool closing_ = false;
  int scansStarted_ = 0;
};

// The start-up entry of a profile: SpecialFolderPath(7) + "Vorlane (" + profile + ").desktop".
std::string AutostartEntryPath(const std::string& profile);

}  // namespace vorlane
