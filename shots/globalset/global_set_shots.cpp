// Pictures of the main settings window, one per tab, on a made-up installation.
// Usage: vorlane-globalset-shots OUTPUT_FOLDER
#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/engine/macros.h"
#include "app/settings/field_table.h"
#include "app/settings/settings.h"
#include "app/ui/forms/fit_captions.h"
#include "app/ui/globalset/global_set.h"
#include "app/ui/pages/page_registry.h"
#include "app/ui/windows/window_shot.h"
#include "platform/files/files.h"

namespace {

bool Save(QWidget& window, const std::string& path) { return vorlane::SaveWindowShot(window, path, 10); }

}  // namespace

int main(int argc, char** argv) {
  using namespace vorlane;
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorlane-globalset-shots OUTPUT_FOLDER\n");
    return 2;
  }
  // Paths below are joined by plain concatenation, so each folder carries its closing slash.
  const std::string folder = std::string(argv[1]) + "/";
  QApplication app(argc, argv);
  InstallCaptionFitting();
  if (!MakePath(folder)) return 1;
  // Deleted with everything in it when main returns, so it must outlive the window and settings
  // that use its folders.
  QTemporaryDir home;
  const std::string root = home.path().toStdString() + "/";
  // Set before the folders and settings are made, so that a lookup of the configuration folder
  // through this variable lands in the temporary one, not in the user's.
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(root + "config"));
  Folders folders = Folders::Of(root + "program/");
  folders.WorkingFolder = root + "work/";
  folders.StillsFolder = folders.WorkingFolder + "Stills/";
  folders.VideosFolder = folders.WorkingFolder + "Videos/";
  folders.TemplatesFolder = folders.ProgramFolder + "Templates/";
  for (const std::string& path : {folders.ProfilesFolder, folders.TemplatesFolder, folders.StillsFolder + "240101",
                                  folders.VideosFolder})
    MakePath(path);
  CreateEmptyFile(folders.TemplatesFolder + "Webcam.htm");
  // Filler bytes, not a real picture: they only give the stills folder a file with a size.
  WriteFileBytes(folders.StillsFolder + "240101/240101120000a.jpg", Bytes(48000, 0xFF));
  Settings settings({.folders = &folders});
  // Defaults go in first so that the values set below stand. The empty GUID and zero time are the
  // same for each run.
  ApplyDefaults(settings, ComputedDefaults{.MainWindowHeight = 0, .NewGUID = "", .Now = 0,
                                           .ProgramFolder = folders.ProgramFolder});
  settings.CurrentProfile = "Front door";
  settings.MainWorkingPath = folders.WorkingFolder;
  settings.TimespanEnabled = true;
  settings.PreRecordEnabled = true;
  settings.ArchiveEnabled = true;
  // The time is a fraction of a day: 2 / 24 is 02:00.
  settings.ArchiveAt = 2.0 / 24;
  settings.SecurityAskShutDown = true;
  settings.SecurityPassword = "secret";
  // Hands over a pointer to the local settings, which is why the sources are cleared again before
  // main returns.
  InstallMacroSources({.settings = &settings, .frameCounter = nullptr, .clock = nullptr});
  RegisterBuiltInPages();

  bool ok = true;
  {
    // Lives in a block of its own, so the window is gone before the macro sources are cleared.
    GlobalSet window(GlobalSetServices{.pages = PageServices{.settings = &settings}, .archiveStills = {}, .compressorShown = {}});
    window.show();
    const char* names[6] = {"general", "mode", "timespan", "archive", "security", "http"};
    for (int tab = 0; tab < 6; ++tab) {
      window.SelectTab(tab);
      // The disk figures on this tab arrive after it is shown. Events are processed until the text
      // holds " / ", for at most 500 rounds of 10 ms, about 5 seconds; after that the picture is
      // taken regardless.
      if (tab == 3) {
        auto* stills = window.findChild<QLineEdit*>("DiskStills");
        for (int i = 0; i < 500 && !stills->text().contains(" / "); ++i) {
          QApplication::processEvents();
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
      }
      // Save stands before "&& ok" so that the remaining tabs are still saved after one has
      // failed.
      ok = Save(window, folder + "settings-" + names[tab] + ".png") && ok;
    }
    window.reject();
  }
  InstallMacroSources({});
  return ok ? 0 : 1;
}
