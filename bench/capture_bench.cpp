// GetFrame of a JPEG file source (read, decode, picture) beside TurboJPEG decoding the same bytes
// straight into a reused buffer.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "capture/vlframix.h"
#include "platform/files/files.h"

namespace {

// A camera-like JPEG: a lit gradient, a few shapes and sensor noise, at quality 75.
vorlane::Bytes SceneJpeg(int width, int height) {
  // This format stores each pixel in 32 bits, which lets the noise loop below treat a row as an
  // array of QRgb.
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient light(0, 0, width, height);
  light.setColorAt(0, QColor(70, 90, 120));
  light.setColorAt(1, QColor(180, 170, 140));
  painter.fillRect(image.rect(), light);
  painter.setBrush(QColor(240, 230, 200));
  painter.drawEllipse(QPoint(width * 7 / 10, height * 4 / 10), height / 7, height / 7);
  painter.fillRect(width / 8, height / 2, width / 5, height * 2 / 5, QColor(120, 60, 40));
  // Painting must be over before the rows are changed directly through scanLine.
  painter.end();
  // The fixed seed repeats the same noise on every run, so the JPEG to decode does not vary
  // between runs.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> noise(-4, 4);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      // One value shifts all three channels, which changes the brightness of a pixel and hardly
      // its colour.
      const int n = noise(random);
      row[x] = qRgb(std::clamp(qRed(row[x]) + n, 0, 255), std::clamp(qGreen(row[x]) + n, 0, 255),
                    std::clamp(qBlue(row[x]) + n, 0, 255));
    }
  }
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 75);
  return vorlane::Bytes(data.begin(), data.end());
}

// One picture in two forms: the file is what the control opens, the bytes are what the baseline
// decodes.
struct Source {
  vorlane::Bytes jpeg;
  std::string path;
};

// Builds the picture on the first request for a size and returns the stored one afterwards, as the
// benchmark library may call a function several times to settle the iteration count. Entries of a
// std::map do not move, so a returned reference stays valid when another size is added.
const Source& SourceOf(int width, int height) {
  static std::map<std::pair<int, int>, Source> sources;
  auto [at, made] = sources.try_emplace({width, height});
  if (made) {
    at->second.jpeg = SceneJpeg(width, height);
    at->second.path = (std::filesystem::temp_directory_path() /
                       ("vorlane-capture-bench-" + std::to_string(width) + "x" + std::to_string(height) + ".jpg"))
                          .string();
    vorlane::WriteFileBytes(at->second.path, at->second.jpeg);
  }
  return at->second;
}

void GetFrameOurs(benchmark::State& state) {
  const Source& source = SourceOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  vorlane::VLFramix control;
  // Connecting happens before the loop, so an iteration times GetFrame alone. After a failed
  // connect the loop body does not run.
  if (!control.Connect("Network device", "URL=" + source.path)) state.SkipWithError("cannot connect");
  for (auto _ : state) {
    if (!control.GetFrame()) state.SkipWithError("grab failed");
  }
}

void DecodeBaseline(benchmark::State& state) {
  const Source& source = SourceOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  // Rounds a row up to a multiple of 4 bytes: 5 pixels take 15 bytes and get 16. Both sizes
  // measured here need no padding, with rows of 1920 and 5760 bytes.
  const int pitch = (width * 3 + 3) & ~3;
  std::vector<unsigned char> pixels(static_cast<size_t>(pitch) * height);
  tjhandle handle = tjInitDecompress();
  for (auto _ : state) {
    // The rows are written bottom-up as BGR into a buffer allocated once, so no allocation for the
    // pixels is timed.
    if (tjDecompress2(handle, source.jpeg.data(), source.jpeg.size(), pixels.data(), width, pitch, height, TJPF_BGR,
                      TJFLAG_BOTTOMUP) != 0)
      state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(pixels.data());
  }
  tjDestroy(handle);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(GetFrameOurs)->Name("GetFrame/jpeg file/ours")->Apply(Sizes);
BENCHMARK(DecodeBaseline)->Name("GetFrame/jpeg file/baseline")->Apply(Sizes);

// The control needs an application; benchmarks run without a display.
struct Application {
  // The platform has to be chosen before QApplication is constructed, which reads it. A value
  // already set in the environment is kept.
  Application() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QApplication>(argc, argv);
  }
  // QApplication keeps referring to argc and argv for as long as it lives. These members are
  // declared before app, so they are ready when it is built and destroyed after it.
  int argc = 1;
  char name[16] = "bench_capture";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<QApplication> app;
};
// A namespace-scope object, so the application is constructed before a benchmark creates its
// control.
const Application application;

}  // namespace
