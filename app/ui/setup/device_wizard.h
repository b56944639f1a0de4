// The video source wizard: a modal dialog that sets the program's video source to a local device
// or a network camera from the camera model list, and reconnects the live capture whenever it
// closes.
#pragma once

#include <QDialog>
#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/setup/device_wizard_flow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QWidget;

namespace vorlane {

class CaptureSource;
class InputBox;
class MainWindowControl;
class MonitoringEngine;
class PTZController;
class Settings;

struct DeviceWizardServices {
  Settings* settings = nullptr;
  MonitoringEngine* engine = nullptr;
  CaptureSource* live = nullptr;  // the live capture control
  PTZController* ptz = nullptr;
  MainWindowControl* main = nullptr;
  // The wizard's own capture control for previews and tests; a hidden one is made when null.
  CaptureSource* own = nullptr;
};

// Where the picture is drawn in a preview: shrunk by the smaller ratio when it does not fit the
// room, never enlarged, centred in the preview. Empty for a source without a picture.
QRect FitPictureRect(QSize source, QSize preview, QSize room);

class DeviceWizard final : public QDialog {
  Q_OBJECT

 public:
  explicit DeviceWizard(const DeviceWizardServices& services, QWidget* parent = nullptr);
  ~DeviceWizard() override;

  // Shows the wizard modally through the modal runner, then runs the closing steps.
  static void Open(const DeviceWizardServices& services);

  const DeviceWizardFlow& Flow() const { return flow_; }
  QPushButton* NextButton() const { return nextButton_; }
  QPushButton* BackButton() const { return backButton_; }
  QPushButton* CloseButton() const { return closeButton_; }
  QRadioButton* LocalOption() const { return localOption_; }
  QRadioButton* NetworkOption() const { return networkOption_; }
  QComboBox* DeviceList() const { return deviceList_; }
  QComboBox* ManufacturerList() const { return manufacturerList_; }
  QComboBox* ModelList() const { return modelList_; }
  QComboBox* VideoTypeList() const { return videoTypeList_; }
  QLineEdit* AddressBox() const { return addressBox_; }
  QSpinBox* PortBox() const { return portBox_; }
  QLineEdit* UserBox() const { return userBox_; }
  QLineEdit* PasswordBox() const { return passwordBox_; }
  QPlainTextEdit* NotesBox() const { return notesBox_; }
  InputBox* PtzRow() const { return ptzRow_; }
  QCheckBox* PtzBox() const;
  // The inputs of the placeholder rows on panel 4 (QSpinBox or QLineEdit).
  const std::vector<QWidget*>& PlaceholderInputs() const { return rowInputs_; }
  QLabel* TestPicture() const { return testPicture_; }
  int CurrentPanel() const { return flow_.Current(); }

  void ClickNext();
  void ClickBack();
  // The steps that run whenever the wizard closes: the live capture is reconnected with the
  // settings in force and monitoring comes back.
  void RunClosingSteps();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildSourceTypePanel();
  QWidget* BuildLocalDevicePanel();
  QWidget* BuildNetworkCameraPanel();
  QWidget* BuildExtraSettingsPanel();
  QWidget* BuildTestPanel();
  QWidget* BuildFinishPanel();
  void ShowPanel(int panel, bool goingBack);
  void InitPanel(int panel);
  int NextPanel();
  void ReadPanel3();
  void ReadPanel4();
  void LayOutExtraSettings();
  void PreviewDevice(int index);
  void ShowDeviceSource();
  void TestCamera();
  void FillModels();
  void FillVideoTypes();
  void ShowPreview(QLabel* preview);
  void ClearPreview(QLabel* preview);
  void ApplyResult();

  DeviceWizardServices services_;
  std::unique_ptr<CaptureSource> ownCapture_;
  CaptureSource* own_ = nullptr;
  DeviceWizardFlow flow_;
  bool savedMonitoring_ = false;
  std::string savedDriver_;
  std::string savedParameters_;
  bool closed_ = false;

  QStackedWidget* panels_ = nullptr;
  QPushButton* closeButton_ = nullptr;
  QPushButton* backButton_ = nullptr;
  QPushButton* nextButton_ = nullptr;
  QRadioButton* localOption_ = nullptr;
  QRadioButton* networkOption_ = nullptr;
  QComboBox* deviceList_ = nullptr;
  QPushButton* sourceButton_ = nullptr;
  QLabel* devicePicture_ = nullptr;
  QComboBox* manufacturerList_ = nullptr;
  QComboBox* modelList_ = nullptr;
  QComboBox* videoTypeList_ = nullptr;
  QLineEdit* addressBox_ = nullptr;
  QSpinBox* portBox_ = nullptr;
  QLineEdit* userBox_ = nullptr;
  QLineEdit* passwordBox_ = nullptr;
  QWidget* extraPanel_ = nullptr;
  QPlainTextEdit* notesBox_ = nullptr;
  InputBox* ptzRow_ = nullptr;
  std::vector<QLabel*> rowLabels_;
  std::vector<QWidget*> rowInputs_;
  QLabel* testPicture_ = nullptr;
  QImage working_;
};

}  // namespace vorlane
