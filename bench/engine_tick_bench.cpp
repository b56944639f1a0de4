// One full tick of the detection loop in motion mode beside TurboJPEG encoding the same frames, in
// the same turn, at the same quality: each side meets every frame as fresh as the other does. The
// tick grabs from memory, runs the real motion library with a mask, highlights, the motion map and
// crosshairs, draws the "[date] [time]" overlay, encodes once for two stream consumers and processes
// the queued jobs. The web-camera tick draws the overlay, encodes once for the streams and the web
// camera file, and rewrites that file in the temporary folder ($TMPDIR, /tmp by default). The video
// tick is the motion tick with a time-span video open (Motion JPEG at the stills' quality, so the
// frame's JPEG is the chunk); the cache tick keeps every quiet frame in the pre-record cache, on a
// clock that moves 100 ms a frame, beside the same quiet ticks without it. Figures are frames per
// second per core (process CPU); the pairs below the table compare real time, which also counts
// waiting for the disk.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "app/engine/sources/memory_frame_source.h"
#include "app/engine/sources/synthetic_frame_source.h"
#include "app/replay/headless_engine.h"
#include "app/engine/seams/web_server.h"

namespace {

using namespace vorlane;

constexpr int kQuality = 75;
constexpr int kFrames = 8;

// Frames of the moving box, so every tick sees motion.
std::vector<DIBSection> MovingBoxFrames(int width, int height) {
  SyntheticFrameSource scene({.width = width, .height = height, .movingBox = true});
  scene.Connect("", "");
  std::vector<DIBSection> frames(kFrames);
  for (DIBSection& frame : frames) {
    scene.GetFrame();
    frame.Create(width, height);
    std::copy(scene.Picture().Bits().begin(), scene.Picture().Bits().end(), frame.Bits().begin());
  }
  return frames;
}

// Two stream consumers, each taking the frame's shared JPEG.
class TwoStreamsWebServer final : public WebServer {
 public:
  void CheckServer() override {}
  bool StartServer() override { return false; }
  void StopServer() override {}
  void SendMJPEGData(const DIBSection&, FrameJpeg&) override {
    for (int consumer = 0; consumer < 2; ++consumer) benchmark::DoNotOptimize(stills->CurrentFrameJpeg().data());
  }
  int32_t ViewerCount() override { return 2; }
  void AddBandwidthChunk(int64_t) override {}
  StillFiles* stills = nullptr;
};

void FramesPerCoreSecond(benchmark::State& state) {
  state.counters["fps/core"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

constexpr int32_t kWebcamMode = 0, kMotionMode = 2;

// kQuiet: the cache tick's quiet frames without the cache, its baseline.
enum class Recording { kNone, kVideo, kCache, kQuiet };

void Tick(benchmark::State& state, int32_t mode, Recording recording = Recording::kNone) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  QTemporaryDir work;
  MemoryFrameSource source(MovingBoxFrames(width, height));
  LibraryMotionDetector detector;
  TwoStreamsWebServer web;
  Engine::Timers timers;
  auto detect = std::make_unique<ManualEngineTimer>(std::chrono::milliseconds(1));
  ManualEngineTimer& timer = *detect;
  timers.detect = std::move(detect);
  FakeClock fakeClock(std::chrono::system_clock::now());
  const bool quiet = recording == Recording::kCache || recording == Recording::kQuiet;
  const Clock& clock = quiet ? static_cast<const Clock&>(fakeClock) : SystemClock::Instance();
  HeadlessEngine headless({.workFolder = work.path().toStdString(),
                           .capture = source,
                           .detector = detector,
                           .clock = clock,
                           .timers = std::move(timers),
                           .web = &web,
                           .recording = recording == Recording::kVideo || recording == Recording::kCache});
  web.stills = &headless.TheEngine().Context().Stills;
  Settings& s = headless.AppSettings();
  s.DetectionMode = mode;
  s.MainSaveQuality = kQuality;
  s.DetectionSaveImages = false;
  s.OverlayEnabled = true;
  s.OverlayText = "[date] [time]";
  if (mode == kMotionMode) {
    s.OverlayHighlightBlocks = true;
    s.OverlayCrossHairs = true;
    s.MapEnabled = true;
    s.Masks.Add(Mask(StoredMask{.Enabled = true, .Visible = true, .Left = 0.05, .Top = 0.05, .Width = 0.2,
                                .Height = 0.2, .Transparent = true, .Colour = 0x0000FF}));
  }
  if (recording == Recording::kVideo) {
    s.TimespanEnabled = true;
    s.TimespanSaveAs = 1;
    s.TimespanPeriod = 3600;
    s.TimespanAVIOptions = "MJPG";  // quality 75
    s.Services().triggers->Replace(TriggerKind::TimespanStart, 1, 10, 0);  // the first trigger starts it
  } else if (quiet) {
    s.PreRecordEnabled = recording == Recording::kCache;
    s.PreRecordPeriod = 5;
    s.DetectionLogicTrigger = 100000;  // quiet frames, all cached
  }
  std::string error;
  if (!detector.Available() || !headless.Start(error)) {
    state.SkipWithError(detector.Available() ? error.c_str() : detector.Unavailable().c_str());
    return;
  }
  for (int warm = 0; warm < kFrames; ++warm) timer.Fire();
  const int32_t triggersBefore = headless.TheEngine().State().MotionCount;
  const int64_t encodesBefore = headless.TheEngine().Context().CurrentFrameJpeg.EncodeCount();
  for (auto _ : state) {
    timer.Fire();
    QCoreApplication::processEvents();
    if (quiet) fakeClock.Advance(std::chrono::milliseconds(100));
  }
  if (recording == Recording::kVideo || recording == Recording::kCache) {
    const int64_t encodes = headless.TheEngine().Context().CurrentFrameJpeg.EncodeCount() - encodesBefore;
    state.counters["encodes"] = static_cast<double>(encodes) / static_cast<double>(state.iterations());
  }
  if (recording == Recording::kVideo && !headless.TheEngine().State().AVIOpen) state.SkipWithError("no video open");
  if (recording == Recording::kCache) {
    const ImageCache* cache = headless.PreRecordCache();
    if (cache == nullptr || cache->Entries().empty()) state.SkipWithError("nothing cached");
  }
  const int32_t triggers = headless.TheEngine().State().MotionCount - triggersBefore;
  if (mode == kMotionMode)
    state.counters["triggered"] = static_cast<double>(triggers) / static_cast<double>(state.iterations());
  FramesPerCoreSecond(state);
}

void TickOurs(benchmark::State& state) { Tick(state, kMotionMode); }
void WebcamTickOurs(benchmark::State& state) { Tick(state, kWebcamMode); }
void VideoTickOurs(benchmark::State& state) { Tick(state, kMotionMode, Recording::kVideo); }
void CacheTickOurs(benchmark::State& state) { Tick(state, kMotionMode, Recording::kCache); }
void QuietTickOurs(benchmark::State& state) { Tick(state, kMotionMode, Recording::kQuiet); }

void EncodeBaseline(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const std::vector<DIBSection> frames = MovingBoxFrames(width, height);
  tjhandle handle = tjInitCompress();
  std::vector<uint8_t> buffer(tjBufSize(width, height, TJSAMP_420));
  size_t next = 0;
  for (auto _ : state) {
    const DIBSection& dib = frames[next++ % frames.size()];
    unsigned char* out = buffer.data();
    unsigned long size = buffer.size();
    benchmark::DoNotOptimize(tjCompress2(handle, dib.PointerToBits(), width, dib.BytesPerScanLine(), height, TJPF_BGR,
                                         &out, &size, TJSAMP_420, kQuality, TJFLAG_BOTTOMUP | TJFLAG_NOREALLOC));
  }
  tjDestroy(handle);
  FramesPerCoreSecond(state);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
}

BENCHMARK(TickOurs)->Name("EngineTick/ours")->Apply(Sizes);
BENCHMARK(EncodeBaseline)->Name("EngineTick/baseline")->Apply(Sizes);
BENCHMARK(WebcamTickOurs)->Name("EngineTickWebcam/ours")->Apply(Sizes);
BENCHMARK(EncodeBaseline)->Name("EngineTickWebcam/baseline")->Apply(Sizes);
BENCHMARK(VideoTickOurs)->Name("EngineTickVideo/ours")->Apply(Sizes);
BENCHMARK(TickOurs)->Name("EngineTickVideo/baseline")->Apply(Sizes);
BENCHMARK(CacheTickOurs)->Name("EngineTickCache/ours")->Apply(Sizes);
BENCHMARK(QuietTickOurs)->Name("EngineTickCache/baseline")->Apply(Sizes);

// The overlay needs a GUI application; benchmarks run without a display, logging to a folder of
// their own.
struct Application {
  Application() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("VORLANE_HOME")) qputenv("VORLANE_HOME", home.path().toUtf8() + "/");
    app = std::make_unique<QGuiApplication>(argc, argv);
  }
  QTemporaryDir home;
  int argc = 1;
  char name[24] = "bench_engine_tick";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<QGuiApplication> app;
};
const Application application;

}  // namespace
