// Saves pictures of the tool windows on a made-up installation.
// Usage: vorlane-tool-shots FOLDER (writes profile-manager.png).
#include <QApplication>
#include <QListWidget>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

#include "app/settings/settings.h"
#include "app/ui/desktop_services.h"
#include "app/ui/tools/profiles_set.h"
#include "platform/files.h"
#include "platform/userstore.h"

namespace {

// grab() renders the widget into a pixmap without reading the screen. The line is printed even
// when saving fails, and a null pixmap then shows as 0x0, so the return value alone tells whether
// a file was written.
bool Save(QWidget& window, const std::string& path) {
  QPixmap shot = window.grab();
  bool saved = !shot.isNull() && shot.save(QString::fromStdString(path), "PNG");
  std::printf("%s: %dx%d, title \"%s\"\n", path.c_str(), shot.width(), shot.height(),
              window.windowTitle().toUtf8().constData());
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vorlane;
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorlane-tool-shots FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  MakePath(folder);
  QTemporaryDir home;
  // Both variables point into the temporary folder before the application, the folders and the
  // per-user store are used, so later lookups do not find the real installation of whoever runs
  // the tool.
  qputenv("VORLANE_HOME", home.path().toUtf8() + "/");
  qputenv("XDG_CONFIG_HOME", home.path().toUtf8() + "/config");
  QApplication app(argc, argv);
  InstallDesktopServices();

  Folders folders = Folders::Of(home.path().toStdString() + "/");
  MakePath(folders.ProfilesFolder);
  // Empty files are enough, since only the profile names are wanted for the list.
  for (const char* name : {"Vorlane", "Front door", "Garage", "Night watch", "Holiday"}) {
    CreateEmptyFile(folders.ProfilesFolder + name);
  }
  RegistryCreateKey(kHKeyCurrentUser, kVorlaneKeyPath);
  RegistryWriteValue(kHKeyCurrentUser, kVorlaneKeyPath, "Profile", "Vorlane");
  SettingsServices services;
  services.folders = &folders;
  Settings settings(services);
  // The active profile differs from the one written to the store above, so the two roles fall on
  // different entries.
  settings.CurrentProfile = "Front door";

  bool saved = true;
  {
    ProfilesSet window(ProfilesSetServices{&settings, nullptr, {}});
    window.show();
    window.List()->setCurrentRow(2);
    // Handles the events that show() queued before the window is grabbed.
    app.processEvents();
    saved = Save(window, folder + "/profile-manager.png") && saved;
  }
  return saved ? 0 : 1;
}
