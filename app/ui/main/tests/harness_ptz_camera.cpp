// The web harness's camera control: the real controller with the Axis driver, connected to a
// camera on 127.0.0.1 that prints each request it gets as "CAMERA <method> <target>".
#include <QObject>
#include <QTimer>

#include <cstdio>

#include "app/alerts/app_ptz_controller.h"
#include "app/settings/settings.h"
#include "app/ui/main/program_web_ptz.h"
#include "testpeers/fake_ptz_camera.h"

namespace {

struct HarnessCamera {
  explicit HarnessCamera(vorlane::Settings& settings) : controller(settings), web(controller) {}
  vorlane::testpeers::FakeCamera camera;
  vorlane::AppPTZController controller;
  vorlane::ProgramWebPTZ web;
  QTimer printer;
  size_t printed = 0;
};

}  // namespace

vorlane::WebPTZ* StartHarnessPTZCamera(vorlane::Settings& settings) {
  static HarnessCamera* harness = nullptr;
  harness = new HarnessCamera(settings);  // lives as long as the harness process
  harness->camera.Play("/axis-cgi/com/ptz.cgi", vorlane::testpeers::Ok("pan=0\ntilt=0\n"));
  settings.PTZEnabled = true;
  settings.PTZDriver = "VLPTZ.Axis";
  settings.PTZSettings = vorlane::testpeers::OptionsFor(harness->camera.Address());
  harness->controller.CheckController();
  QObject::connect(&harness->printer, &QTimer::timeout, [] {
    const std::vector<std::string> seen = harness->camera.Seen();
    for (; harness->printed < seen.size(); ++harness->printed) std::printf("CAMERA %s\n", seen[harness->printed].c_str());
    std::fflush(stdout);
  });
  harness->printer.start(20);
  return &harness->web;
}
