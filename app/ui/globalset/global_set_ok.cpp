// The settings window's OK checks and writes, the viewer page, and the buttons that act at once.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTime>

#include <cmath>
#include <filesystem>

#include "app/common/daily_log.h"
#include "app/common/error_report.h"
#include "app/common/message_box.h"
#include "app/engine/detection/triggers.h"
#include "app/engine/macros.h"
#include "app/engine/monitoring_state.h"
#include "app/engine/seams/console_link.h"
#include "app/engine/seams/main_window_control.h"
#include "app/engine/seams/monitoring_engine.h"
#include "app/settings/settings.h"
#include "app/ui/services/file_dialogs.h"
#include "app/ui/globalset/global_set.h"
#include "app/ui/globalset/webcam_viewer_page.h"
#include "app/ui/kit/keyboard_hook.h"
#include "app/ui/kit/number_box.h"
#include "app/ui/pages/security_pages.h"
#include "app/ui/pages/web_pages.h"
#include "app/ui/services/shell_open.h"
#include "avi/avi_writer.h"
#include "avi/chooser/compressor_dialog.h"
#include "platform/files/files.h"
#include "platform/ini/userstore.h"

namespace vorlane {
namespace {

constexpr int kCtrlKey = 17;

std::string Text(const QLineEdit* box) { return box->text().toStdString(); }

// The folder part of a path, up to and including the last "/".
std::string FolderOf(const std::string& path) {
  // The slash is kept, so a file name can be appended directly: "/home/cam/pic.jpg" gives
  // "/home/cam/". A path without any slash gives an empty string, not the current directory.
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The empty test has to come first, because front() on an empty string is undefined.
bool IsAbsoluteFolder(const std::string& path) { return !path.empty() && path.front() == '/' && FolderExists(path); }

// A time of day typed as "h:mm" or "h:mm:ss"; nothing when it is not one.
std::optional<OleDate> ReadTime(const QString& text) {
  // The formats are tried in turn and the first that parses wins. The result is the fraction of a
  // day since midnight: "6:00" is 21600000 ms, and 21600000 / 86400000.0 = 0.25. Text such as
  // "25:00" fits no format and gives nothing.
  for (const char* format : {"H:mm", "H:mm:ss", "HH:mm", "HH:mm:ss"}) {
    const QTime time = QTime::fromString(text.trimmed(), format);
    if (time.isValid()) return time.msecsSinceStartOfDay() / 86400000.0;
  }
  return std::nullopt;
}

void Warn(const std::string& text) { ShowMessage(text); }

}  // namespace

// The window is accepted only after both the checks and the writes went through. A failed check or
// a caught exception returns before accept(), so the window stays open with the user's entries.
// Exceptions are caught here because Qt does not support letting them escape from a slot into its
// event loop.
void GlobalSet::OKClicked() {
  ProcedureTrap trap{"OKButton_Click", "GlobalSet"};
  try {
    trap.Step(1);
    if (!RunChecks()) return;
    trap.Step(2);
    WriteSettings();
  } catch (...) {
    trap.Report();
    return;
  }
  accept();
}

// Stops at the first failure, so the user deals with one message at a time. Mode 0 needs the
// webcam capture fields, and every other mode needs the working path instead. Besides checking, it
// can rewrite path boxes to end in a slash, and WriteSettings relies on that when it reads them
// afterwards.
bool GlobalSet::RunChecks() {
  const int mode = Mode();
  if (mode == 0) {
    if (capturePath_->text().isEmpty()) {
      Warn("You need to specify a valid path for the webcam capture.");
      SelectTab(1);
      capturePath_->setFocus();
      return false;
    }
    // A missing folder is a question rather than an error. If the user answers yes, OK goes on,
    // and WriteSettings stores the path but skips the viewer page for as long as the folder cannot
    // be found.
    if (!FolderExists(FolderOf(Text(capturePath_))) &&
        ShowMessage("The webcam capture path is not accessible at the moment. Do you still want to try and use it?.",
                    msgbox::kYesNo) != msgbox::kYes) {
      SelectTab(1);
      capturePath_->setFocus();
      return false;
    }
    if (captureTemplate_->isChecked() && templateName_->currentText().isEmpty()) {
      Warn("You need to specify a template for the webcam capture.");
      SelectTab(1);
      templateName_->setFocus();
      return false;
    }
    if (captureTemplate_->isChecked() && templateFileName_->text().isEmpty()) {
      Warn("You need to specify a template file name for the webcam capture.");
      SelectTab(1);
      templateFileName_->setFocus();
      return false;
    }
  } else {
    // An empty box must not get the slash: it would become "/", an absolute folder that exists,
    // and pass the check below.
    if (!workingPath_->text().isEmpty() && !workingPath_->text().endsWith('/'))
      workingPath_->setText(workingPath_->text() + '/');
    // Only an absolute folder: a relative one would depend on the directory the program runs in.
    if (!IsAbsoluteFolder(Text(workingPath_))) {
      Warn("The working path you have specified is invalid. Please confirm it exists, and try again.");
      SelectTab(0);
      workingPath_->setFocus();
      return false;
    }
  }
  if (enableMonitor_->isChecked() && monitorPath_->text().isEmpty()) {
    Warn("You need to enter a monitor feed.");
    SelectTab(0);
    monitorPath_->setFocus();
    return false;
  }
  // A readable time is required only for the third archive choice. With the other two, unreadable
  // text passes here and WriteSettings keeps the stored time.
  if (when_[2]->isChecked() && !ReadTime(whenTime_->text())) {
    Warn("You need specify a time to archive at.");
    return false;
  }
  if (how_[1]->isChecked() && !CheckArchivePath()) return false;
  // The first call decides. The second runs only after the page's tab is in front, and its result
  // is not used because OK has already been refused. The web server page below follows the same
  // order.
  if (security_->Check(false) == false) {
    SelectTab(4);
    security_->Check(true);
    return false;
  }
  if (http_->Check(false) == false) {
    SelectTab(5);
    http_->Check(true);
    return false;
  }
  return true;
}

// Returns true once the box holds an absolute path ending in a slash and the folder either exists
// or the user agreed to create it. The corrected path goes back into the box, since both callers
// read the box again afterwards.
bool GlobalSet::CheckArchivePath() {
  std::string path = Text(howLocation_);
  if (path.empty() || path.front() != '/') {
    Warn("You need specify a valid path to archive to.");
    return false;
  }
  if (path.back() != '/') {
    path += '/';
    howLocation_->setText(QString::fromStdString(path));
  }
  if (!FolderExists(path)) {
    if (ShowMessage("The archive path does not exist, do you want to create it?", msgbox::kYesNo) != msgbox::kYes) {
      SelectTab(3);
      howLocation_->setFocus();
      return false;
    }
    // The folder is made at once, not when the settings are written, so it remains even if a later
    // check refuses OK.
    MakePath(path);
  }
  return true;
}

// Expects RunChecks to have passed. It copies the controls into the shared settings object, lets
// the two embedded pages save, then calls Save() once at the end, so a new setting must be
// assigned before that call.
void GlobalSet::WriteSettings() {
  Settings& s = *services_.pages.settings;
  s.MainWorkingPath = Text(workingPath_);
  s.MainMonitorEnabled = enableMonitor_->isChecked();
  s.MainMonitorPath = Text(monitorPath_);
  s.MainSaveQuality = static_cast<int16_t>(quality_->value());
  s.MainAutoStart = autoStart_->isChecked();
  s.DetectionSaveZoomed = saveZoomed_->isChecked();
  s.MainAutoHide = autoHide_->isChecked();
  s.MainSystemTray = systemTray_->isChecked();
  s.DetectionDelayedStart = startDelay_->isChecked();
  s.DetectionDelayedDelay = startDelayTime_->Value();
  s.MainShowStatus = showStatus_->isChecked();

  // Under 30 ms only with Ctrl held, or when the stored rate is already that fast.
  // The change is told, never made silently.
  if (!IsKeyDown(kCtrlKey) && s.MainDetectDelay > 30 && delay_->Value() < 30) {
    ShowMessage("The update rate of " + std::to_string(delay_->Value()) +
                    " ms was raised to 30 ms. Hold Ctrl while pressing OK to keep a faster one.",
                msgbox::kOKOnly | msgbox::kInformation);
    // The box itself is changed, because the line after this block reads the rate from it.
    delay_->SetValue(30);
  }
  s.MainDetectDelay = delay_->Value();

  // AutostartEntryPath must name the same file that MakeShortcut creates below, or the existence
  // test and the removal would look at a different one. An entry that already exists is left as it
  // is. A standard exception while making it is logged and shown, but the remaining settings are
  // still written.
  const std::string entry = AutostartEntryPath(s.CurrentProfile);
  if (autoRun_->isChecked()) {
    if (!FileExists(entry)) {
      try {
        MakeShortcut(SpecialFolderPath(7), "Vorlane (" + s.CurrentProfile + ")",
                     QApplication::applicationFilePath().toStdString(), {"/p", s.CurrentProfile});
      } catch (const std::exception& error) {
        WriteLog("The start-up entry " + entry + " could not be made: " + error.what());
        ShowMessage("The start-up entry " + entry + " could not be made: " + error.what(), msgbox::kExclamation);
      }
    }
  } else {
    RemoveFile(entry);
  }

  const int mode = Mode();
  // A negative mode leaves the stored detection mode alone.
  if (mode >= 0) s.DetectionMode = mode;
  if (mode == 0 || mode == 1) s.ConnectConsoleEnabled = false;

  s.DetectionLogicTrigger = sensitivity_->value();
  // The slider counts in hundredths: position 25 is stored as 0.25.
  s.DetectionCloudFilterLevel = static_cast<float>(cloud_->value()) / 100.0F;
  s.DetectionZoomMonitor = zoomMonitor_->isChecked();
  s.DetectionZoomMotion = zoomMotion_->isChecked();
  s.MainAutoPopup = popup_->isChecked();
  s.DetectionTrackCrossHairs = crosshairs_->isChecked();
  // The box value is stored multiplied by a thousand, so 5 becomes 5000.
  s.DetectionZoomOutDelay = zoomDelay_->Value() * 1000;

  // Must run before the template name is stored below: CheckCaptureTemplate compares the chosen
  // name with the stored one to see whether the template changed, and after the assignment they
  // would always match.
  if (mode == 0 && FolderExists(FolderOf(Text(capturePath_)))) CheckCaptureTemplate();
  s.WebcamCaptureFile = Text(capturePath_);
  s.WebcamUseTemplate = captureTemplate_->isChecked();
  s.WebcamTemplateName = templateName_->currentText().toStdString();
  s.WebcamTemplateFilename = Text(templateFileName_);
  // Turns the amount into seconds: 5 with the second unit selected gives 5 * 60 = 300. Any index
  // other than 1 or 2, including no selection, counts as single seconds.
  const int64_t perUnit = delayInterval_->currentIndex() == 2 ? 3600 : delayInterval_->currentIndex() == 1 ? 60 : 1;
  s.DetectionTimelapseInterval = static_cast<int32_t>(delayAmt_->Value() * perUnit);

  s.TimespanEnabled = timespanEnabled_->isChecked();
  s.TimespanPeriod = timespanAmount_->Value();
  s.TimespanTriggerEvents = triggerEvents_->Value();
  s.TimespanTriggerDelay = triggerDelay_->Value();
  // The trigger object, when there is one, is given the new values directly as well as through the
  // settings.
  if (Triggers* triggers = services_.pages.triggers) {
    triggers->TimespanStartTrigger.SetTriggerEvents(s.TimespanTriggerEvents);
    triggers->TimespanStartTrigger.SetTriggerDelay(s.TimespanTriggerDelay);
  }
  // With neither button checked, the stored choice stays.
  if (saveTo_[0]->isChecked()) s.TimespanSaveAs = 0;
  else if (saveTo_[1]->isChecked()) s.TimespanSaveAs = 1;
  s.PreRecordEnabled = preRecordEnabled_->isChecked();
  s.PreRecordPeriod = preRecordPeriod_->Value();

  s.ArchiveAge = fileAge_->Value();
  s.ArchiveHow = how_[1]->isChecked() ? 1 : 0;
  s.ArchiveTo = Text(howLocation_);
  s.ArchiveDiskMonitor = monitorSpace_->isChecked();
  s.ArchiveDiskSpace = static_cast<float>(monitorSpaceAmount_->Value());
  s.ArchiveEnabled = enableArchive_->isChecked();
  s.ArchiveWhen = when_[0]->isChecked() ? 0 : when_[1]->isChecked() ? 1 : 2;
  // A time that does not read keeps the stored one (only "every day at" requires it).
  if (std::optional<OleDate> at = ReadTime(whenTime_->text())) s.ArchiveAt = *at;

  security_->Save();
  http_->Save();
  s.Save();
  if (MainWindowControl* main = services_.pages.main) {
    main->UpdateButtons();
    main->UpdateTitle();
  }
  ConsoleLink* console = services_.pages.console;
  if (console != nullptr && console->ConsoleLinked()) {
    // Without an engine, monitoring counts as off and the stopped marker is set.
    const bool monitoring = services_.pages.engine != nullptr && services_.pages.engine->State().Monitoring;
    console->SetStoppedMarker(!monitoring);
  }
}

// Splits the capture path into folder and file name, and puts the viewer page in the same folder
// as the picture. It does nothing unless the template box is ticked. An existing page is replaced
// only after the user agrees, while a missing one is written without asking.
void GlobalSet::CheckCaptureTemplate() {
  Settings& s = *services_.pages.settings;
  const std::string capture = Text(capturePath_);
  const std::string folder = FolderOf(capture);
  const std::string picture = capture.substr(folder.size());
  if (!captureTemplate_->isChecked()) return;
  const std::string page = folder + Text(templateFileName_);
  const std::string chosen = templateName_->currentText().toStdString();
  const std::string templatePath = s.ActiveFolders().TemplatesFolder + chosen;
  const bool pageExists = FileExists(page);
  // The page is current when the template is the stored one and the page is strictly newer than
  // it. If either time cannot be read, or the times are equal, the code goes on to the question
  // below.
  if (chosen == s.WebcamTemplateName && pageExists) {
    std::error_code e1;
    std::error_code e2;
    const auto templateTime = std::filesystem::last_write_time(templatePath, e1);
    const auto pageTime = std::filesystem::last_write_time(page, e2);
    if (!e1 && !e2 && templateTime < pageTime) return;
  }
  if (pageExists &&
      ShowMessage("Do you want to replace the existing webcam viewer with the Vorlane webcam template?",
                  msgbox::kYesNo | msgbox::kQuestion) != msgbox::kYes)
    return;
  const std::string failure = WriteWebcamViewerPage(templatePath, page, picture);
  if (!failure.empty()) {
    WriteLog(failure);
    ShowMessage(failure, msgbox::kExclamation);
  }
}

void GlobalSet::Preview() {
  try {
    Settings& s = *services_.pages.settings;
    const std::string templatePath = s.ActiveFolders().TemplatesFolder + templateName_->currentText().toStdString();
    const std::string preview = s.ActiveFolders().ProgramFolder + kPreviewName;
    // Passes the full capture path, unlike CheckCaptureTemplate, which passes only the file name:
    // the preview goes to the program folder, not beside the picture.
    const std::string failure = WriteWebcamViewerPage(templatePath, preview, Text(capturePath_));
    if (!failure.empty()) {
      ShowMessage(failure, msgbox::kExclamation);
      return;
    }
    ShellOpen(preview);
  } catch (...) {
    ReportError(CurrentError(), 0, "CaptureTemplatePreview_Click", "GlobalSet");
  }
}

void GlobalSet::ArchiveNow() {
  try {
    // The archive path is checked first: a move must never go to a place the user did not choose.
    if (how_[1]->isChecked() && !CheckArchivePath()) return;
    Settings& s = *services_.pages.settings;
    // archiveStills takes no arguments, so the values on screen are put into the settings before
    // it is called. Save() is not called here.
    s.ArchiveAge = fileAge_->Value();
    s.ArchiveHow = how_[1]->isChecked() ? 1 : 0;
    s.ArchiveTo = Text(howLocation_);
    // The function is tested first because calling an empty std::function throws. An unset one
    // gives false and so the error message.
    const bool ok = services_.archiveStills && services_.archiveStills();
    ShowMessage(ok ? "Archive Successful" : "Error Doing Archive");
  } catch (...) {
    ReportError(CurrentError(), 0, "TestButton_Click", "GlobalSet");
  }
}

void GlobalSet::VideoOptions() {
  try {
    Settings& s = *services_.pages.settings;
    // The chooser is declared before the writer, which receives its address, so it is destroyed
    // after the writer.
    CompressorDialog chooser(this);
    if (services_.compressorShown) chooser.SetShownHook(services_.compressorShown);
    AVIWriter writer([](const std::string& line) { WriteLog(line); }, &chooser);
    // The stored rate and options are loaded first, so they are the writer's starting values when
    // the choice is made.
    writer.SetFrameRate(static_cast<int16_t>(s.TimespanAVIFrameRate));
    writer.SetCompressorOptions(s.TimespanAVIOptions);
    // On this result nothing is copied back and the stored options stay. Otherwise they are
    // updated right away, without waiting for OK.
    if (writer.ChooseCompression() == 7) return;
    s.TimespanAVIOptions = writer.CompressorOptions();
    s.TimespanAVIFrameRate = writer.FrameRate();
  } catch (...) {
    ReportError(CurrentError(), 0, "TimespanOptionsButton_Click", "GlobalSet");
  }
}

// Takes effect at once, independently of OK or Cancel. Unticking deletes the value instead of
// writing an opposite one.
void GlobalSet::BypassWizardChanged(bool ticked) {
  if (ticked) RegistryWriteValue(kHKeyCurrentUser, kVorlaneKeyPath, "SkipWizard", "Yes");
  else RegistryDeleteValue(kHKeyCurrentUser, kVorlaneKeyPath, "SkipWizard");
}

void GlobalSet::BrowseFolder(QLineEdit* box, const char* title) {
  box->setText(QString::fromStdString(BrowseForFolder(title, Text(box))));
}

void GlobalSet::BrowseSave(QLineEdit* box) {
  const auto chosen = ChooseJpegToSave(Text(box), services_.pages.settings->ActiveFolders().ProgramFolder);
  // When no file was chosen, the box keeps its text.
  if (chosen) box->setText(QString::fromStdString(*chosen));
}

}  // namespace vorlane
