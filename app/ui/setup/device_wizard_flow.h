// The video source wizard without its widgets: the panel sequence and history, what Next does on
// each panel and the source it writes on Finish.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/ui/setup/camera_catalog.h"
#include "app/ui/setup/camera_url.h"
#include "app/ui/setup/panel_history.h"
#include "platform/data/bytes.h"

namespace vorlane {

// What Finish writes to the settings; the PTZ part only when the model can pan and the user asked
// for camera control.
struct DeviceWizardResult {
  std::string driver;
  std::string driverParameters;
  bool setPtz = false;
  std::string ptzDriver;
  Bytes ptzSettings;
};

class DeviceWizardFlow {
 public:
  enum Panel { kSourceType = 1, kLocalDevice = 2, kNetworkCamera = 3, kExtraSettings = 4, kTest = 5, kFinish = 6 };
  static constexpr int kStay = 0;
  static constexpr int kFinished = -1;

  explicit DeviceWizardFlow(CameraCatalog catalog);

  const CameraCatalog& Catalog() const { return catalog_; }
  int Current() const { return history_.Current(); }
  const std::string& History() const { return history_.Text(); }
  bool CanGoBack() const { return history_.CanGoBack(); }

  // Makes the panel current; unless going back, the current one is added to the history first.
  // False when the panel already is the current one.
  bool Show(int panel, bool goingBack = false) { return history_.Show(panel, goingBack); }
  // Previous: shows the last panel of the history and cuts it off. Returns the panel shown, or 0
  // when the history is empty.
  int Back() { return history_.Back(); }

  // What Next answers on the current panel: the next panel, kStay or kFinished. A message for the
  // user goes to `message`.
  int NextPanel(std::string& message);

  // Panel 1.
  int sourceType = 0;  // 0 local camera, 1 network camera
  // Panel 2: the selected device's position (-1 none), whether it previewed, its driver id and the
  // Parameters string it connected with.
  int selectedDevice = -1;
  bool selectedDeviceWorks = false;
  std::string selectedDeviceId;
  std::string deviceParameters;
  // Panel 3.
  void ChooseManufacturer(const std::string& name);
  void ChooseModel(const std::string& name);
  void ChooseKind(int index) { kindIndex_ = index; }
  const CameraManufacturer* Manufacturer() const { return maker_; }
  const CameraModel* Model() const { return model_; }
  int KindIndex() const { return kindIndex_; }
  std::string addressText;
  CameraEndpoint endpoint;
  // Panel 4: one value per placeholder row (a number in decimal or the text box's text) and the
  // "Configure PTZ" tick.
  std::vector<std::string> placeholderValues;
  bool configurePtz = false;
  // The chosen kind's path template, the placeholders of panel 4, the notes with the typed address.
  std::string Template() const;
  std::vector<CameraPlaceholder> Placeholders() const { return FindPlaceholders(urlTemplate_); }
  std::string NotesText() const;

  // The composed camera URL, with and without user name and password.
  const std::string& CameraUrl() const { return cameraUrl_; }
  std::string CameraUrlForDisplay() const;
  // "URL=" and the escaped camera URL: what the test and Finish connect with.
  std::string NetworkParameters() const;
  // Set by the test on panel 5.
  bool testPassed = false;

  // Valid after NextPanel answered kFinished.
  const DeviceWizardResult& Result() const { return result_; }

 private:
  std::string Scheme() const;
  void Compose();
  void Finish();

  CameraCatalog catalog_;
  PanelHistory history_;
  const CameraManufacturer* maker_ = nullptr;
  const CameraModel* model_ = nullptr;
  int kindIndex_ = -1;
  std::string urlTemplate_;
  std::string scheme_;
  std::string cameraUrl_;
  DeviceWizardResult result_;
};

}  // namespace vorlane
