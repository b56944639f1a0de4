// Pictures of the PTZ pad on a connected camera and of the two PTZ pages in their host window.
// Usage: vorlane-ptz-shots OUTPUT_FOLDER
#include <QApplication>
#include <QLineEdit>
#include <QPixmap>

#include <cstdio>

#include "app/engine/tests/engine_fakes.h"
#include "app/engine/tests/stand_in_video_windows.h"
#include "app/engine/tests/timers_only_engine.h"
#include "app/settings/settings.h"
#include "app/ui/forms/fit_captions.h"
#include "app/ui/pages/ptz_settings_page.h"
#include "app/ui/pages/settings_form.h"
#include "app/ui/ptz/ptz_window.h"
#include "app/ui/windows/window_shot.h"
#include "platform/files/files.h"
#include "platform/data/propertyset.h"

namespace {

bool Save(QWidget& window, const std::string& path) { return vorlane::SaveWindowShot(window, path); }

}  // namespace

int main(int argc, char** argv) {
  using namespace vorlane;
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorlane-ptz-shots OUTPUT_FOLDER\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  QApplication app(argc, argv);
  InstallCaptionFitting();
  if (!MakePath(folder)) return 1;
  // The two hosts below load their pages by name, so the pages have to be known first.
  RegisterPTZPages();
  Settings settings;
  settings.DetectionMode = 2;
  settings.PTZEnabled = true;
  settings.PTZDriver = "VLPTZ.Axis";
  // The driver's options are stored in the form that PropertySet produces, so the address is
  // written before Contents is read.
  PropertySet options;
  options.WriteProperty("Address", PropertyValue::String("root:secret@192.168.1.90"));
  settings.PTZSettings = options.Contents();
  settings.PTZRoaming = true;
  settings.PTZTrackClick = true;
  settings.PTZSettleDelay = 3;
  settings.PTZPresets = {{"Front door", 12.5f, -4, true, 30}, {"Garage", -40, -10, true, 15}, {"Garden", 75, 0, false, 30}};
  // Declared before the fake controller, which is built on it.
  testing::CallLog calls;
  testing::FakePTZController ptz(calls);
  ptz.connected = true;
  // The flags add up to 39; bits 8 and 16 are left out.
  ptz.capabilities = 1 | 2 | 4 | 32;
  // Pan 12.5 and tilt -4 are the position of the first preset, "Front door", so the camera appears
  // to stand on it.
  ptz.pan = 12.5f;
  ptz.tilt = -4;
  testing::TimersOnlyEngine engine;
  StandInVideoWindows video;
  PageServices services{.settings = &settings, .ptz = &ptz};
  bool ok = true;
  {
    // The pad works on the settings, controller, engine and video windows declared above, which
    // outlive this block.
    PTZWindow pad(PTZPadServices{settings, ptz, engine, video});
    // The pad lives on the stack. With delete on close, Qt would try to free it a second time.
    pad.setAttribute(Qt::WA_DeleteOnClose, false);
    pad.show();
    ok = Save(pad, folder + "ptz-pad.png") && ok;
  }
  {
    // Each page gets a new host, destroyed at the end of its block, so nothing carries over from
    // the page before.
    SettingsForm host(services);
    host.Load("PTZSet", 0);
    ok = Save(host, folder + "ptz-settings-page.png") && ok;
  }
  {
    SettingsForm host(services);
    host.Load("PTZPresetSet", 0);
    ok = Save(host, folder + "ptz-presets-page.png") && ok;
  }
  return ok ? 0 : 1;
}
