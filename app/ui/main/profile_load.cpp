/*
 * Turns a named profile into the running configuration, as a fixed series of numbered steps in
 * ApplyProfile. The settings are read first, then windows, folders, video source, zoom,
 * monitoring, console link, web server and camera control follow from them. The order matters: the
 * stills and videos folders are built from the prepared working folder, and the first frame is
 * grabbed after the source is connected. ConnectSource may ask the user and try again; its way out
 * for a shutdown is the ProgramEnded exception, which ApplyProfile turns into a plain false.
 */
#include "app/ui/main/profile_load.h"

#include "app/resources/builtin_pictures.h"
#include "app/resources/picture_address.h"
#include "app/engine/console/console_folder.h"
#include "app/engine/seams/capture_source.h"
#include "app/engine/seams/main_window_control.h"
#include "app/engine/seams/monitoring_engine.h"
#include "app/engine/seams/ptz_controller.h"
#include "app/engine/seams/tool_windows.h"
#include "app/engine/seams/video_windows.h"
#include "app/engine/seams/web_server.h"
#include "app/settings/command_line.h"
#include "app/common/daily_log.h"
#include "app/common/error_report.h"
#include "app/settings/settings.h"
#include "app/common/message_box.h"
#include "app/ui/pages/settings_pages.h"
#include "app/ui/forms/twips.h"
#include "platform/files/files.h"

namespace vorlane {

namespace {

// Raised when the user chose to shut down; the program has been told to end.
struct ProgramEnded {};

// Each is appended to the camera name, so a camera called "Door" has Door.feed, Door.motion,
// Door.stopped and Door.settings in the console folder.
constexpr const char* kConsoleFileExtensions[] = {".feed", ".motion", ".stopped", ".settings"};

// The stored place in twips moves the window; its size stays.
void PlaceMainWindow(const Settings& s, MainWindowControl& main) {
  // Height and width are taken before top and left change. A window from left 100 to right 500
  // whose new left is 40 pixels gets right 440.
  PixelRect rect = main.Placement();
  int height = rect.bottom - rect.top;
  int width = rect.right - rect.left;
  rect.top = Twips::ToPixels(s.WinMenuY);
  rect.left = Twips::ToPixels(s.WinMenuX);
  rect.bottom = rect.top + height;
  rect.right = rect.left + width;
  main.SetPlacement(rect);
}

// Only an absolute folder that exists or can be made counts; anything else falls back to the
// program folder with the message.
void PrepareWorkingFolder(Settings& s) {
  Folders& folders = s.ActiveFolders();
  // The empty test guards folder[0]. A relative path such as "captures/" fails the slash test and
  // is never created.
  std::string folder = WithSeparator(folders.WorkingFolder);
  if (folder.empty() || folder[0] != '/' || !MakePath(folder)) {
    std::string programFolder = folders.ProgramFolder;
    ShowMessage(std::string(kWorkingPathMessage) + "\"" + programFolder + "\"", msgbox::kOKOnly | msgbox::kCritical);
    folder = programFolder;
    // The setting follows the fallback too, so it names the same folder as the active
    // WorkingFolder set below.
    s.MainWorkingPath = programFolder;
  }
  folders.WorkingFolder = folder;
}

// Each pass of the loop is one attempt to connect. It ends with a connected source, with the
// lost-source picture and the reconnect timer running, or with ProgramEnded; only the answer Yes
// leads to another pass.
void ConnectSource(Settings& s, ProfileLoadTargets& t, MonitoringState& state) {
  if (t.options.OptionNoDevice) {
    // No device or camera is opened; the windows show the built-in picture.
    state.DeviceConnected = false;
    t.capture.Connect("Error", BuiltInPictureParameters(kPictureNoSource));
    t.video.SetMotionFrame(t.capture.Picture());
    return;
  }
  for (;;) {
    state.DeviceConnected = true;
    if (s.Driver == "-1") s.Driver = "Network device";
    // The command line's driver replaces the profile's once. Clearing the flag lets a source
    // picked on the settings page survive the next pass, which would otherwise put the command
    // line's choice back.
    if (t.options.OptionDriverSet) {
      s.Driver = t.options.OptionDriverID;
      s.DriverParameters = t.options.OptionDriverParameters;
      t.options.OptionDriverSet = false;
    }
    // "Error" is what a declined network set-up leaves in the settings. Clearing it makes the
    // driver count as not chosen, so the question below can come up again at a later load.
    if (s.Driver == "Error") s.Driver.clear();
    if (t.capture.DriverCount() == 1 && s.Driver.empty()) {
      if (ShowMessage(kNoLocalDevicesQuestion, msgbox::kYesNo | msgbox::kCritical) == msgbox::kYes) {
        t.tools.DeviceWizard();
      } else {
        state.DeviceConnected = false;
        s.Driver = "Error";
        s.DriverParameters = BuiltInPictureParameters(kPictureNoSource);
      }
    }
    if (t.capture.Connect(s.Driver, s.DriverParameters)) {
      state.DeviceConnected = true;
      WriteLog("Connected ");
      t.video.SetMotionFrame(t.capture.Picture());
      // A source chosen while connecting (the address box of the network entry) is the profile's.
      if (s.Driver.empty()) s.Driver = t.capture.Driver();
      s.DriverParameters = t.capture.Parameters();
      t.engine.EnsureMotionBuffers();
      return;
    }
    // The reason goes to the log as well, such as a camera that refused the user name or password.
    WriteLog(kConnectErrorLog + t.capture.LastError());
    // With nobody at the screen the question answers itself with No after 30 seconds, and the
    // program goes on to retry by timer.
    int answer = ShowMessage(ConnectFailedQuestion(t.capture.LastError()), msgbox::kYesNoCancel | msgbox::kCritical,
                             "", kConnectQuestionTimeOut, msgbox::kNo);
    if (answer == msgbox::kCancel) {
      t.main.EndProgram();
      // Leaves the loop and skips all later steps of ApplyProfile, so nothing more is started in a
      // program that is ending.
      throw ProgramEnded{};
    }
    if (answer != msgbox::kYes) {
      state.DeviceConnected = false;
      t.capture.Connect("Error", BuiltInPictureParameters(kPictureSourceLost));
      t.video.SetMotionFrame(t.capture.Picture());
      WriteLog(kConnectFailedLog);
      t.engine.ReconnectTimer().SetEnabled(true);
      return;
    }
    t.main.SetShowStreamChecked(s.MainShowStreams);
    ShowSettingsPage("VideoSet", 1);
    // The next pass connects with s.DriverParameters, so the capture control's present parameters
    // are copied there first.
    s.DriverParameters = t.capture.Parameters();
  }
}

// A folder or name the link refuses is left alone; the link check right after logs why.
void DeleteConsoleFiles(const Settings& s) {
  if (!ConsoleFolderProblem(s.ConnectConsoleAddress, s.ConnectCameraName).empty()) return;
  for (const char* extension : kConsoleFileExtensions) {
    RemoveFile(JoinPath(s.ConnectConsoleAddress, s.ConnectCameraName + extension));
  }
}

}  // namespace

std::string ConnectFailedQuestion(const std::string& error) {
  return "There was an error loading the capture source.\r\n\r\n" + error +
         "\r\n\r\nDo you want to select another one?\r\nIf you press No, Vorlane will start up and try to "
         "reconnect every 30s.\r\nIf you press Cancel, Vorlane will shut down.";
}

// The name is checked before anything changes. After that there is no rollback: a failure at a
// later step returns false with the new settings read and the earlier steps applied.
bool ApplyProfile(Settings& s, const std::string& profileID, ProfileLoadTargets& t) {
  if (!IsBareFileName(profileID)) {
    WriteLog("Profile \"" + profileID + "\" not loaded: a profile name is a plain file name");
    return false;
  }
  ProcedureTrap trap{"Load", "Settings"};
  MonitoringState& state = t.engine.State();
  try {
    trap.Step(10);
    s.CurrentProfile = profileID;
    WriteLog("Loading " + s.CurrentProfile);
    trap.Step(20);
    s.ReadProfile();
    trap.Step(30);
    PlaceMainWindow(s, t.main);
    trap.Step(40);
    // A window option on the command line outranks the profile. With MainAutoHide on and
    // OptionWindowSet without OptionMinimised, the window comes to the front.
    if ((s.MainAutoHide && !t.options.OptionWindowSet) || (t.options.OptionWindowSet && t.options.OptionMinimised))
      t.main.Minimise();
    else
      t.main.BringToFront();
    trap.Step(50);
    t.video.MoveMonitorWindow({s.WinMonitorX, s.WinMonitorY});
    trap.Step(60);
    t.video.SetButtonPressed("motion", s.MainShowMotion);
    trap.Step(70);
    t.video.MoveMotionWindow({s.WinMotionX, s.WinMotionY});
    trap.Step(80);
    t.video.SetButtonPressed("pantilt", s.PTZVisible);
    if (s.PTZVisible) t.tools.PTZWindow();
    trap.Step(90);
    PrepareWorkingFolder(s);
    trap.Step(100);
    Folders& folders = s.ActiveFolders();
    // Templates belong to the program folder, while pictures and videos follow the profile: a
    // working folder "/data/cam/" gives "/data/cam/Stills/" and "/data/cam/Videos/".
    folders.TemplatesFolder = folders.ProgramFolder + "Templates/";
    folders.StillsFolder = folders.WorkingFolder + "Stills/";
    folders.VideosFolder = folders.WorkingFolder + "Videos/";
    trap.Step(110);
    t.capture.SetFlip(s.DeviceFlip);
    trap.Step(120);
    ConnectSource(s, t, state);
    trap.Step(130);
    t.engine.GrabFrame();
    trap.Step(140);
    t.video.Zoom(s.MainMonitorZoom);
    // The zoom in force is read back, so the setting agrees with what the window shows.
    s.MainMonitorZoom = static_cast<int16_t>(t.video.MonitorZoom());
    t.video.SetMotionZoomLevel(s.MainMotionZoom);
    t.video.CenterOn(s.MainCenterX, s.MainCenterY);
    trap.Step(150);
    t.video.SetButtonPressed("audio", s.DetectionAudioAlarm);
    trap.Step(160);
    t.main.SetShowStreamChecked(s.MainShowStreams);
    trap.Step(170);
    // An enabled schedule decides alone. Otherwise the command line's monitoring option wins, and
    // MainAutoStart counts only when that option was not given.
    if (s.ScheduleEnabled) t.tools.CheckSchedule();
    else t.engine.SetMonitoring(t.options.OptionMonitoringSet ? t.options.OptionMonitoringOn : s.MainAutoStart);
    trap.Step(180);
    if (!state.Monitoring) {
      t.engine.GrabFrame();
      t.video.UpdateZoomed();
    }
    trap.Step(190);
    t.main.UpdateButtons();
    t.main.UpdateTitle();
    trap.Step(200);
    if (s.ConnectConsoleEnabled) {
      DeleteConsoleFiles(s);
      t.tools.CheckConsoleLink();
    }
    trap.Step(210);
    t.web.CheckServer();
    trap.Step(220);
    t.ptz.CheckController();
    return true;
  } catch (const ProgramEnded&) {
    // This handler stands before the general one so that the user's own choice to shut down is not
    // reported as an error.
    return false;
  } catch (...) {
    trap.Report();
    return false;
  }
}

}  // namespace vorlane
