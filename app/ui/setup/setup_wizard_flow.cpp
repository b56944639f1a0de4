/*
 * Turns the answers given on each wizard panel into changes to a separate copy of the settings and
 * picks the panel that follows. From() fills the copies, NextPanel() checks the inputs of the
 * current panel, stores them and returns a panel number, and WriteTo() hands the whole set back.
 * The route depends on answers already held in the copies: motion detection with e-mail, upload
 * and recording all on goes 6, 7, 3, 4, 9, 8. The settings themselves stay unchanged until
 * WriteTo().
 */
#include "app/ui/setup/setup_wizard_flow.h"

#include <cmath>
#include <cstdlib>

#include "app/settings/settings.h"
#include "app/ui/tools/profile_names.h"
#include "app/ui/windows/window_helpers.h"
#include "platform/files/files.h"

namespace vorlane {

namespace {

// The settings the wizard covers, copied by name between the settings and the wizard's copies.
template <typename To, typename From>
void CopyWizardFields(To& to, const From& from) {
// Serves both directions because the two types spell these fields alike. A setting added to
// SetupWizardCopies also needs an entry in this list; left out, it would keep its default in the
// copies and not be written back.
#define VORLANE_COPY(field) to.field = from.field;
  VORLANE_COPY(DetectionMode) VORLANE_COPY(WebcamCaptureFile) VORLANE_COPY(WebcamUseTemplate)
  VORLANE_COPY(WebcamTemplateName) VORLANE_COPY(WebcamTemplateFilename) VORLANE_COPY(FTPEnabled)
  VORLANE_COPY(FTPServer) VORLANE_COPY(FTPUser) VORLANE_COPY(FTPPassword) VORLANE_COPY(FTPDirectory)
  VORLANE_COPY(FTPFileName) VORLANE_COPY(FTPTemplate) VORLANE_COPY(FTPInterval) VORLANE_COPY(FTPProxyEnabled)
  VORLANE_COPY(FTPProxyServer) VORLANE_COPY(FTPProxyPort) VORLANE_COPY(FTPPassive) VORLANE_COPY(ConnectUseDialUp)
  VORLANE_COPY(ConnectDialUpName) VORLANE_COPY(ConnectDialUpInterval) VORLANE_COPY(DetectionTimelapseInterval)
  VORLANE_COPY(DetectionLogicTrigger) VORLANE_COPY(DetectionCloudFilterLevel) VORLANE_COPY(EmailEnabled)
  VORLANE_COPY(EmailMessageTo) VORLANE_COPY(EmailMessageSubject) VORLANE_COPY(EmailMessageBody)
  VORLANE_COPY(EmailUseOutlook) VORLANE_COPY(EmailUseSMTP) VORLANE_COPY(EmailServerName)
  VORLANE_COPY(EmailServerFrom) VORLANE_COPY(TimespanEnabled) VORLANE_COPY(TimespanPeriod)
  VORLANE_COPY(TimespanSaveAs)
#undef VORLANE_COPY
}

}  // namespace

SetupWizardCopies SetupWizardCopies::From(const Settings& s) {
  SetupWizardCopies c;
  CopyWizardFields(c, s);
  return c;
}

// Fields of panels the user did not visit go back too, with the values From() read, so a change
// made to them elsewhere in the meantime is overwritten.
void SetupWizardCopies::WriteTo(Settings& s) const { CopyWizardFields(s, *this); }

int32_t IntervalSeconds(double amount, int unit) {
  // 1.5 in unit 2 gives 1.5 × 3600 = 5400, while 90 in unit 0 is multiplied by 1 and stays 90.
  return static_cast<int32_t>(std::lround(amount * std::pow(60.0, unit)));
}

// Rounding keeps the bar steady: 0.29 held as a float is slightly below 0.29, so times 100 it is
// about 28.999999, which truncation would turn into 28 instead of 29.
int CloudFilterBar(float level) { return static_cast<int>(std::nearbyint(static_cast<double>(level) * 100.0)); }

float CloudFilterLevel(int bar) { return static_cast<float>(bar / 100.0); }

// Only reports where to go; moving there is left to Show(), so history_ is unchanged on return.
// Within each case the checks come before the first assignment, so a refused panel leaves the
// copies as they were. The message is written only on a refusal.
int SetupWizardFlow::NextPanel(std::string& message, std::string* title) {
  SetupWizardCopies& c = copies;
  const auto refuse = [&message](const char* text) {
    message = text;
    return kStay;
  };
  switch (history_.Current()) {
    case 1: {
      static constexpr const char* kTitles[] = {"Vorlane - Webcam Wizard", "Vorlane - Time-lapse Wizard",
                                                "Vorlane - Motion Detection Wizard"};
      static constexpr int kNext[] = {2, 5, 6};
      // A mode outside 0 to 2 counts as 0, which also keeps the index inside both three-entry
      // tables.
      const int chosen = mode < 0 || mode > 2 ? 0 : mode;
      c.DetectionMode = chosen;
      if (title != nullptr) *title = kTitles[chosen];
      return kNext[chosen];
    }
    case 2:
      if (captureFile.empty()) return refuse("You need to enter a path for the webcam image to be saved.");
      if (useTemplate && (templateName.empty() || templateFileName.empty())) {
        return refuse("You need to select a template and template file name.");
      }
      // The page is written as this panel is left (Wizard::ClickNext).
      c.WebcamCaptureFile = captureFile;
      c.WebcamUseTemplate = useTemplate;
      c.WebcamTemplateName = templateName;
      c.WebcamTemplateFilename = templateFileName;
      c.FTPEnabled = webcamUpload;
      return c.FTPEnabled ? 3 : 8;
    case 3: {
      if (server.empty()) return refuse("You need to enter a server name.");
      // Panel 1 has already stored DetectionMode: mode 0 needs the file name, modes 1 and 2 the
      // template. Both are stored below whatever the mode.
      if (c.DetectionMode == 0 && uploadFileName.empty()) return refuse("You need to enter a webcam filename.");
      if (c.DetectionMode != 0 && uploadTemplate.empty()) return refuse("You need to select a template.");
      c.FTPServer = server;
      c.FTPUser = user;
      c.FTPPassword = password;
      c.FTPDirectory = directory;
      c.FTPFileName = uploadFileName;
      c.FTPTemplate = uploadTemplate;
      const int32_t seconds = IntervalSeconds(uploadAmount, uploadUnit);
      c.FTPInterval = seconds;
      // One answer sets both intervals: 5 in unit 1 gives 300 for the upload and for the dial-up
      // connection.
      c.ConnectDialUpInterval = seconds;
      return 4;
    }
    case 4:
      if (useDialUp && dialUpName.empty()) return refuse("You need to select a dial up connection");
      if (useProxy && (proxyName.empty() || proxyPort == 0)) {
        return refuse("You need to enter a proxy address and port number");
      }
      // The connection name, proxy address and port are checked only while their option is on, but
      // stored either way.
      c.ConnectUseDialUp = useDialUp;
      c.ConnectDialUpName = dialUpName;
      c.FTPProxyEnabled = useProxy;
      c.FTPProxyServer = proxyName;
      c.FTPProxyPort = proxyPort;
      c.FTPPassive = usePassive;
      return c.TimespanEnabled ? 9 : 8;
    case 5:
      c.DetectionTimelapseInterval = IntervalSeconds(timelapseAmount, timelapseUnit);
      c.FTPEnabled = timelapseUpload;
      return c.FTPEnabled ? 3 : 8;
    case 6:
      c.DetectionLogicTrigger = sensitivity;
      c.DetectionCloudFilterLevel = CloudFilterLevel(cloudFilterBar);
      c.FTPEnabled = motionUpload;
      c.EmailEnabled = motionEmail;
      c.TimespanEnabled = motionVideos;
      // The order matters: panel 7 itself leads on to 3, and panel 4 leads on to 9. Testing the
      // upload first would skip the mail settings when both are on.
      if (c.EmailEnabled) return 7;
      if (c.FTPEnabled) return 3;
      return c.TimespanEnabled ? 9 : 8;
    case 7:
      if (!IsValidEmail(mailTo)) return refuse("You need to enter a valid recipient address.");
      if (!useLocalMail && mailServer.empty()) return refuse("You need to enter an SMTP server.");
      if (!useLocalMail && !IsValidEmail(mailFrom)) return refuse("You need to enter an SMTP from address.");
      c.EmailMessageTo = mailTo;
      c.EmailMessageSubject = mailSubject;
      c.EmailMessageBody = mailBody;
      c.EmailUseOutlook = useLocalMail;
      c.EmailUseSMTP = !useLocalMail;
      c.EmailServerName = mailServer;
      c.EmailServerFrom = mailFrom;
      // E-mail without upload still passes the connection panel; only the server details of panel
      // 3 are skipped.
      return c.FTPEnabled ? 3 : 4;
    case 9:
      c.TimespanPeriod = timespanAmount;
      c.TimespanSaveAs = 1;
      return 8;
    case 8:
      if (profileName.empty()) return refuse("You need to select a profile to save as.");
      // The name becomes a file in the profiles folder, by the profile manager's rules.
      if (const std::optional<std::string> error = ProfileNameError(profileName)) {
        message = *error;
        return kStay;
      }
      return kFinished;
    default:
      return kStay;
  }
}

}  // namespace vorlane
