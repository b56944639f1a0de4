// The motion window's zoomed picture: UpdateZoomed of a 640 x 480 frame at levels 1 and 2 (the
// whole frame, nearest neighbour, into the reused display picture), beside QImage::scaled with
// Qt::FastTransformation of the same frame to the same size.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include "app/engine/macros.h"
#include "app/engine/sources/synthetic_frame_source.h"
#include "app/standins/null_devices.h"
#include "app/engine/view/zoom_view.h"
#include "app/settings/settings.h"

namespace {

using namespace vorlane;

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;

// The painter's fonts need a QGuiApplication; it lives to the end of the run.
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "bench_zoom_render";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  new QGuiApplication(argc, argv);
}

struct Scene {
  Settings settings;
  SyntheticFrameSource capture{SyntheticScene{.width = kWidth, .height = kHeight, .movingBox = true}};
  NullPTZController ptz;
  ZoomView view{settings, capture, ptz};

  explicit Scene(int32_t level) {
    InstallMacroSources({.settings = &settings});
    capture.Connect("Synthetic", "");
    capture.GetFrame();
    view.SetMotionFrame(capture.Picture());
    view.SetMotionWindowVisible(true);
    // The live window at the same level, so the display shows the whole frame.
    view.Zoom(level);
    view.SetZoomLevel(level);
  }
  ~Scene() { InstallMacroSources({}); }
};

void UpdateZoomedOurs(benchmark::State& state) {
  EnsureApplication();
  Scene scene(static_cast<int32_t>(state.range(0)));
  if (scene.view.ZoomedPicture().width() != kWidth << state.range(0)) state.SkipWithError("wrong display size");
  for (auto _ : state) {
    scene.view.UpdateZoomed();
    benchmark::DoNotOptimize(scene.view.ZoomedPicture().constBits());
  }
}

void ScaledBaseline(benchmark::State& state) {
  EnsureApplication();
  SyntheticFrameSource capture{SyntheticScene{.width = kWidth, .height = kHeight, .movingBox = true}};
  capture.Connect("Synthetic", "");
  capture.GetFrame();
  const QImage frame = capture.Picture().SaveToPicture().convertToFormat(QImage::Format_RGB32);
  const int scale = 1 << state.range(0);
  for (auto _ : state) {
    QImage zoomed = frame.scaled(kWidth * scale, kHeight * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    benchmark::DoNotOptimize(zoomed.constBits());
  }
}

BENCHMARK(UpdateZoomedOurs)->Name("UpdateZoomed/ours")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScaledBaseline)->Name("UpdateZoomed/baseline")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);


}  // namespace
