// Saves pictures of the tool windows on a made-up installation.
// Usage: vorlane-tool-shots FOLDER (writes profile-manager.png, mask-editor.png and
// overlay-window.png).
#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

#include "app/settings/settings.h"
#include "app/ui/services/desktop_services.h"
#include "app/engine/monitoring_state.h"
#include "app/engine/tests/engine_fakes.h"
#include "app/ui/forms/fit_captions.h"
#include "app/ui/tools/masks_set.h"
#include "app/ui/tools/overlay_set.h"
#include "app/ui/tools/profiles_set.h"
#include "platform/files/files.h"
#include "platform/ini/userstore.h"

namespace {

// A null pixmap is not written and gives false; the line is printed in both cases, so a failed
// picture still shows its path and size.
bool Save(QWidget& window, const std::string& path) {
  QPixmap shot = window.grab();
  bool saved = !shot.isNull() && shot.save(QString::fromStdString(path), "PNG");
  std::printf("%s: %dx%d, title \"%s\"\n", path.c_str(), shot.width(), shot.height(),
              window.windowTitle().toUtf8().constData());
  return saved;
}

// A 320 x 240 yard with a house, a road and a tree.
QImage Yard() {
  // A new QImage of this size holds uninitialised pixels. The first two fills cover all of it:
  // rows 0 to 109 are sky and 110 to 239 grass.
  QImage image(320, 240, QImage::Format_RGB32);
  QPainter p(&image);
  p.fillRect(0, 0, 320, 110, QColor(130, 170, 215));
  p.fillRect(0, 110, 320, 130, QColor(90, 125, 70));
  // Later fills paint over earlier ones, so the order is back to front: the road takes rows 150 to
  // 179 from the grass, and the door and window must follow the house wall.
  p.fillRect(0, 150, 320, 30, QColor(95, 95, 100));
  p.fillRect(40, 50, 110, 80, QColor(170, 120, 90));
  p.fillRect(75, 90, 24, 40, QColor(70, 50, 40));
  p.fillRect(115, 70, 22, 20, QColor(200, 220, 240));
  p.setBrush(QColor(50, 100, 40));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRect(230, 40, 60, 70));
  // The trunk starts at row 105, five rows above the lower edge of the crown (40 + 70 = 110), so
  // no gap shows between them.
  p.fillRect(256, 105, 8, 40, QColor(90, 60, 40));
  return image;
}

}  // namespace

// Builds one temporary installation and shows three windows on it, one block each, so a window is
// destroyed before the next is made. The settings object is shared: what one block sets is still
// set in the blocks after it.
int main(int argc, char** argv) {
  using namespace vorlane;
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorlane-tool-shots FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  MakePath(folder);
  QTemporaryDir home;
  // Both variables are set before the application and the folders are used, so the profiles and
  // the stored key are meant for the temporary home.
  qputenv("VORLANE_HOME", home.path().toUtf8() + "/");
  qputenv("XDG_CONFIG_HOME", home.path().toUtf8() + "/config");
  QApplication app(argc, argv);
  InstallCaptionFitting();
  InstallDesktopServices();

  Folders folders = Folders::Of(home.path().toStdString() + "/");
  MakePath(folders.ProfilesFolder);
  // The files are empty because the profile list needs only their names here.
  for (const char* name : {"Vorlane", "Front door", "Garage", "Night watch", "Holiday"}) {
    CreateEmptyFile(folders.ProfilesFolder + name);
  }
  RegistryCreateKey(kHKeyCurrentUser, kVorlaneKeyPath);
  RegistryWriteValue(kHKeyCurrentUser, kVorlaneKeyPath, "Profile", "Vorlane");
  SettingsServices services;
  services.folders = &folders;
  Settings settings(services);
  settings.CurrentProfile = "Front door";

  bool saved = true;
  {
    ProfilesSet window(ProfilesSetServices{&settings, nullptr, {}});
    window.show();
    // Rows count from zero, so this selects the third entry.
    window.List()->setCurrentRow(2);
    app.processEvents();
    // Save stands left of the &&, so it runs even after an earlier picture failed; one failure
    // still makes the exit code 1.
    saved = Save(window, folder + "/profile-manager.png") && saved;
  }
  {
    // Declared before the window, which gets pointers to both, so they are destroyed after it.
    testing::FakeFrameCapture capture;
    capture.MutablePicture().CreateFromPicture(Yard());
    MonitoringState state;
    state.ImageAvailable = true;
    settings.Masks = Masks{StoredMask{true, true, 0.0, 0.6, 1.0, 0.15, true, 0x0000FF},
                           StoredMask{true, true, 0.7, 0.15, 0.23, 0.35, false, 0x00FF00}};
    settings.MaskBorderEnabled = true;
    settings.MaskBorderColour = 0x00FFFF;
    settings.MaskBorderSize = 2;
    MasksSet window(MasksSetServices{&settings, &state, &capture});
    window.show();
    window.Select(2);
    app.processEvents();
    saved = Save(window, folder + "/mask-editor.png") && saved;
  }
  {
    // Filled in before the window is built, since it works from a pointer to these settings.
    settings.DetectionMode = 2;
    settings.OverlayEnabled = true;
    settings.OverlayText = "[profile] - [date] [time]";
    settings.OverlayBackground = true;
    settings.OverlayBackgroundColour = 0x800000;
    settings.OverlayPosV = 1;
    settings.OverlayPosH = -1;
    settings.OverlayCrossHairs = true;
    settings.OverlayCrossHairsStyle = 2;
    OverlaySet window(OverlaySetServices{&settings, {}});
    window.show();
    app.processEvents();
    saved = Save(window, folder + "/overlay-window.png") && saved;
  }
  return saved ? 0 : 1;
}
