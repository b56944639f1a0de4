// The set-up wizard without its widgets: the copies of the settings it covers, the panel sequence
// of each mode, the checks of each panel and the unit conversions.
#pragma once

#include <cstdint>
#include <string>

#include "app/ui/setup/panel_history.h"

namespace vorlane {

class Settings;

// The settings the wizard edits; read at opening, written back whole by Finish.
struct SetupWizardCopies {
  int32_t DetectionMode = 0;
  std::string WebcamCaptureFile;
  bool WebcamUseTemplate = false;
  std::string WebcamTemplateName;
  std::string WebcamTemplateFilename;
  bool FTPEnabled = false;
  std::string FTPServer, FTPUser, FTPPassword, FTPDirectory, FTPFileName, FTPTemplate;
  int32_t FTPInterval = 0;
  bool FTPProxyEnabled = false;
  std::string FTPProxyServer;
  int32_t FTPProxyPort = 0;
  bool FTPPassive = false;
  bool ConnectUseDialUp = false;
  std::string ConnectDialUpName;
  int32_t ConnectDialUpInterval = 0;
  int32_t DetectionTimelapseInterval = 0;
  int32_t DetectionLogicTrigger = 0;
  float DetectionCloudFilterLevel = 0;
  bool EmailEnabled = false;
  std::string EmailMessageTo, EmailMessageSubject, EmailMessageBody;
  bool EmailUseOutlook = false;
  bool EmailUseSMTP = false;
  std::string EmailServerName, EmailServerFrom;
  bool TimespanEnabled = false;
  int32_t TimespanPeriod = 0;
  int16_t TimespanSaveAs = 0;

  static SetupWizardCopies From(const Settings& settings);
  void WriteTo(Settings& settings) const;
};

// An interval field's seconds: amount × 60 to the power of the unit (0 seconds, 1 minutes,
// 2 hours), rounded.
int32_t IntervalSeconds(double amount, int unit);
// The light-change bar (0 to 100) for a filter level, rounded half to even, and back.
int CloudFilterBar(float level);
float CloudFilterLevel(int bar);

class SetupWizardFlow {
 public:
  static constexpr int kFinished = -1;
  static constexpr int kStay = 0;

  explicit SetupWizardFlow(SetupWizardCopies copies) : copies(std::move(copies)) {}

  int Current() const { return history_.Current(); }
  const std::string& History() const { return history_.Text(); }
  bool CanGoBack() const { return history_.CanGoBack(); }
  bool Show(int panel, bool goingBack = false) { return history_.Show(panel, goingBack); }
  // Previous: the last panel of the history, cut off it; 0 when there is none.
  int Back() { return history_.Back(); }
  // What Next answers on the current panel: the next panel, kStay with a message for the user, or
  // kFinished on panel 8 once the profile name passes. The title of the chosen mode goes to
  // `title` on panel 1.
  int NextPanel(std::string& message, std::string* title = nullptr);

  SetupWizardCopies copies;

  // Panel inputs, filled by the window before Next.
  int mode = 0;
  // 2
  std::string captureFile;
  bool useTemplate = false;
  std::string templateName;
  std::string templateFileName;
  bool webcamUpload = false;
  // 3
  std::string server, user, password, directory, uploadFileName, uploadTemplate;
  double uploadAmount = 0;
  int uploadUnit = 0;
  // 4
  bool useDialUp = false;
  std::string dialUpName;
  bool useProxy = false;
  std::string proxyName;
  int32_t proxyPort = 1;
  bool usePassive = false;
  // 5
  double timelapseAmount = 0;
  int timelapseUnit = 0;
  bool timelapseUpload = false;
  // 6
  int sensitivity = 0;
  int cloudFilterBar = 0;
  bool motionEmail = false;
  bool motionUpload = false;
  bool motionVideos = false;
  // 7
  std::string mailTo, mailSubject, mailBody;
  bool useLocalMail = false;  // the "Outlook" option: the e-mail job's local mail path
  std::string mailServer, mailFrom;
  // 8
  std::string profileName;
  // 9
  int32_t timespanAmount = 0;

 private:
  PanelHistory history_;
};

}  // namespace vorlane
