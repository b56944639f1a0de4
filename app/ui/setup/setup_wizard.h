// The set-up wizard: the operating mode and only the pages that mode needs, saved as a profile.
// Modeless, one instance; it edits copies and writes them on Finish (the webcam page as the webcam
// panel is left). The profile it saves becomes the default profile.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "app/ui/setup/setup_wizard_flow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;

namespace vorlane {

// Said on the last panel.
inline constexpr const char* kDefaultProfileNote =
    "This profile becomes the default profile: Vorlane loads it at every start.";

class Dialer;
class MainWindowControl;
class ToolWindows;

struct SetupWizardServices {
  Settings* settings = nullptr;
  MainWindowControl* main = nullptr;
  ToolWindows* tools = nullptr;  // "Configure &Manually" opens its GlobalSet
  Dialer* dialer = nullptr;      // the dial-up connections; none listed without one
  // Writes the webcam viewer page from a template beside the picture; "" on success, else the
  // reason. No page is written without one.
  std::function<std::string(const std::string& templatePath, const std::string& pagePath, const std::string& picture)>
      writePage;
};

class Wizard final : public QDialog {
  Q_OBJECT

 public:
  explicit Wizard(const SetupWizardServices& services, QWidget* parent = nullptr);
  // Opens the one wizard, or brings the open one forward without reading the settings again.
  static Wizard* Open(const SetupWizardServices& services);
  static Wizard* Instance();

  SetupWizardFlow& Flow() { return flow_; }
  int CurrentPanel() const { return flow_.Current(); }
  QLabel* Title() const { return title_; }
  QPushButton* NextButton() const { return nextButton_; }
  QPushButton* BackButton() const { return backButton_; }
  QPushButton* ManualButton() const { return manualButton_; }
  QRadioButton* ModeOption(int mode) const { return modes_[mode]; }
  QLineEdit* CaptureFileBox() const { return captureFile_; }
  QPushButton* CaptureFileButton() const { return fileSelect_; }
  QCheckBox* UseTemplateBox() const { return useTemplate_; }
  QComboBox* TemplateList() const { return templateName_; }
  QLineEdit* TemplateFileBox() const { return templateFile_; }
  QLineEdit* ProfileBox() const;
  QSlider* CloudFilterBar() const { return cloudFilter_; }
  QLineEdit* CloudFilterText() const { return cloudFilterText_; }
  QSpinBox* TimelapseAmount() const { return timelapseAmount_; }
  QComboBox* TimelapseUnit() const { return timelapseUnit_; }
  QCheckBox* RecordingBox() const { return motionVideos_; }
  QCheckBox* EmailBox() const { return motionEmail_; }
  QLineEdit* MailToBox() const { return mailTo_; }
  QRadioButton* LocalMailOption() const { return useLocalMail_; }

  void ClickNext();
  void ClickBack();

 private:
  QWidget* BuildModePanel();
  QWidget* BuildWebcamPanel();
  QWidget* BuildUploadPanel();
  QWidget* BuildConnectionPanel();
  QWidget* BuildTimelapsePanel();
  QWidget* BuildMotionPanel();
  QWidget* BuildEmailPanel();
  QWidget* BuildProfilePanel();
  QWidget* BuildRecordingPanel();
  void ShowPanel(int panel);
  void InitPanel(int panel);
  void ReadPanel(int panel);
  // Writes the webcam viewer page when the template is new or newer than the page, asking before
  // replacing one. False when it could not be written: the wizard stays open.
  bool WriteViewerPage();
  // The "..." of the webcam panel: the save dialog for the webcam picture.
  void ChooseCaptureFile();
  void Finish();

  SetupWizardServices services_;
  SetupWizardFlow flow_;
  std::string openingTemplateName_;

  QLabel* title_ = nullptr;
  QStackedWidget* panels_ = nullptr;
  QPushButton* manualButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
  QPushButton* backButton_ = nullptr;
  QPushButton* nextButton_ = nullptr;
  QRadioButton* modes_[3] = {};
  QLineEdit* captureFile_ = nullptr;
  QPushButton* fileSelect_ = nullptr;
  QCheckBox* useTemplate_ = nullptr;
  QComboBox* templateName_ = nullptr;
  QLineEdit* templateFile_ = nullptr;
  QCheckBox* webcamUpload_ = nullptr;
  QLineEdit* server_ = nullptr;
  QLineEdit* user_ = nullptr;
  QLineEdit* password_ = nullptr;
  QLineEdit* directory_ = nullptr;
  QLabel* uploadFileLabel_ = nullptr;
  QLineEdit* uploadFile_ = nullptr;
  QComboBox* uploadTemplate_ = nullptr;
  QWidget* uploadIntervalRow_ = nullptr;
  QSpinBox* uploadAmount_ = nullptr;
  QComboBox* uploadUnit_ = nullptr;
  QCheckBox* useDialUp_ = nullptr;
  QComboBox* dialUpName_ = nullptr;
  QCheckBox* useProxy_ = nullptr;
  QLineEdit* proxyName_ = nullptr;
  QSpinBox* proxyPort_ = nullptr;
  QCheckBox* usePassive_ = nullptr;
  QSpinBox* timelapseAmount_ = nullptr;
  QComboBox* timelapseUnit_ = nullptr;
  QCheckBox* timelapseUpload_ = nullptr;
  QSlider* sensitivity_ = nullptr;
  QLineEdit* sensitivityText_ = nullptr;
  QSlider* cloudFilter_ = nullptr;
  QLineEdit* cloudFilterText_ = nullptr;
  QCheckBox* motionEmail_ = nullptr;
  QCheckBox* motionUpload_ = nullptr;
  QCheckBox* motionVideos_ = nullptr;
  QLineEdit* mailTo_ = nullptr;
  QLineEdit* mailSubject_ = nullptr;
  QPlainTextEdit* mailBody_ = nullptr;
  QRadioButton* useLocalMail_ = nullptr;
  QRadioButton* useSmtp_ = nullptr;
  QLineEdit* mailServer_ = nullptr;
  QLineEdit* mailFrom_ = nullptr;
  QComboBox* profile_ = nullptr;
  QSpinBox* timespanAmount_ = nullptr;
};

}  // namespace vorlane
