// Pictures of the Scheduling page with a painted week in its host, and of the archive's progress
// window as a run over a few old day folders ends. Usage: vorlane-schedule-shots OUTPUT_FOLDER
#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>

#include "app/engine/housekeeping/housekeeping.h"
#include "app/engine/seams/progress_window.h"
#include "app/settings/settings.h"
#include "app/ui/forms/fit_captions.h"
#include "app/ui/pages/schedule_page.h"
#include "app/ui/pages/settings_form.h"
#include "app/ui/windows/status_window.h"
#include "app/ui/windows/window_shot.h"
#include "platform/time/clock.h"
#include "platform/files/files.h"

namespace {

bool Save(QWidget& window, const std::string& path) { return vorlane::SaveWindowShot(window, path); }

// The status window, photographed as the run finishes.
class PhotographedProgress final : public vorlane::ProgressWindow {
 public:
  // The flag belongs to the caller and is written in Finished, so it must still exist when the run
  // ends.
  PhotographedProgress(std::string path, bool& saved) : path_(std::move(path)), saved_(saved) {}
  void Start(const std::string& title, bool allowCancel) override { window_.Start(title, allowCancel); }
  void AddItem(const std::string& text) override { window_.AddItem(text); }
  bool Canceled() const override { return window_.Canceled(); }
  // Takes the picture first and then lets the inner window finish. The incoming flag is ignored
  // and true is passed on.
  void Finished(bool) override {
    // Without a window the flag keeps its old value, false in main, and the run is reported as
    // failed.
    if (QWidget* widget = window_.Window()) saved_ = Save(*widget, path_);
    window_.Finished(true);
  }

 private:
  vorlane::StatusWindow window_;
  std::string path_;
  bool& saved_;
};

// Hours from..to (exclusive) switched on in a day string.
std::string Hours(std::string day, int from, int to) {
  // 384 characters are 24 hours of 16. A shorter string is padded with '0', while a full one keeps
  // its content, so calls can be nested to switch on several ranges.
  day.resize(384, '0');
  // Each hour has its own block of 16 characters: hour 7 starts at 112 and hour 23 ends at 384.
  // Hours must stay within 0 to 24, since there is no block beyond that.
  for (int hour = from; hour < to; ++hour) day.replace(static_cast<size_t>(hour) * 16, 16, "FFFFFFFFFFFFFFF0");
  return day;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vorlane;
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorlane-schedule-shots OUTPUT_FOLDER\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  QTemporaryDir home;
  qputenv("VORLANE_HOME", home.path().toUtf8() + "/");
  QApplication app(argc, argv);
  InstallCaptionFitting();
  if (!MakePath(folder)) return 1;
  // Registered before the host below loads "SchedSet" by name.
  RegisterSchedulePages();
  Folders folders = Folders::Of(home.path().toStdString() + "/");
  folders.WorkingFolder = folders.ProgramFolder;
  folders.StillsFolder = folders.ProgramFolder + "Stills/";
  MakePath(folders.ProfilesFolder);
  // The profiles are represented by empty files named after them. "Night watch" is the one chosen
  // as finish profile below.
  for (const char* profile : {"Vorlane", "Night watch"}) CreateEmptyFile(folders.ProfilesFolder + profile);
  Settings settings;
  settings.SetServices({.folders = &folders});
  settings.ScheduleEnabled = true;
  settings.ScheduleDay1 = "";
  // Loops over pointers so that the assignment reaches the settings themselves. The inner call
  // switches on hours 0 to 6 and the outer one adds 18 to 23, leaving 7 to 17 off.
  for (std::string* day : {&settings.ScheduleDay2, &settings.ScheduleDay3, &settings.ScheduleDay4,
                           &settings.ScheduleDay5, &settings.ScheduleDay6}) {
    *day = Hours(Hours("", 0, 7), 18, 24);
  }
  settings.ScheduleDay7 = Hours("", 0, 24);
  // Hour 12 starts at character 192. The first 8 of its 16 characters are set and the other 8 stay
  // '0'. This has to follow the loop, which writes the whole day, and it keeps the length at 384.
  settings.ScheduleDay4.replace(12 * 16, 16, "FFFFFFFC00000000");  // Wednesday noon: the first half hour
  settings.ScheduleFinishAction = 2;
  settings.ScheduleFinishProfile = "Night watch";
  PageServices services{.settings = &settings};
  bool ok = true;
  {
    SettingsForm host(services);
    host.Load("SchedSet", 0);
    ok = Save(host, folder + "schedule-page.png") && ok;
  }
  {
    // On the clock's date these folders are 14, 13, 12 and 3 days old, so they fall on both sides
    // of the archive age of 7. The first file is 240301/2403010800001.jpg.
    for (const char* day : {"240301", "240302", "240303", "240312"}) {
      MakePath(folders.StillsFolder + day);
      CreateEmptyFile(folders.StillsFolder + day + "/" + day + "0800001.jpg");
    }
    // A fixed time keeps the ages of the folders the same whenever the program is run.
    FakeClock clock(std::chrono::system_clock::from_time_t(1710500000));  // 15 March 2024
    settings.ArchiveAge = 7;
    settings.MainShowStatus = true;
    bool saved = false;
    Housekeeping housekeeping(settings, clock);
    // Set before ArchiveStills, which is when the window is wanted. The lambda refers to folder
    // and saved, and both outlive the housekeeping object.
    housekeeping.Attach().progressWindow = [&] {
      return std::make_unique<PhotographedProgress>(folder + "archive-status.png", saved);
    };
    housekeeping.ArchiveStills();
    // False if no progress window was finished during the run, as well as when its picture could
    // not be written.
    ok = saved && ok;
  }
  return ok ? 0 : 1;
}
