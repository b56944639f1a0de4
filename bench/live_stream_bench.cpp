// One live stream through the whole web stack (web server, bridge, socket server) to 1, 10, 100
// and 255 loopback viewers that a child process reads; all but the first run add one viewer that
// never reads, with a small receive buffer (the last run so fills the 256 streams the web server
// takes). A 640 x 480 moving picture is ticked at 15 frames a second and encoded once per tick, as
// the engine does, for every stream at its size. Per run: frames made, parts per reading viewer
// (minimum, median), the server's CPU seconds per viewer-frame (the encode included) beside the
// CPU seconds per frame of a bare tick that only encodes the same frames through libjpeg-turbo,
// and the server's threads and resident memory while the streams run.
// Exits non-zero when a run cannot be made, never on speed.
//
//   live_stream_bench [--duration SECONDS] [--viewers READING]
//                      (ticking time per run, default 10; one run of READING viewers, + 1 silent
//                      when more than one)
//   live_stream_bench --reader PORT READERS SILENT    (the child: prints parts per reader)
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "app/web/tests/moving_picture.h"
#include "app/web/tests/multipart_reader.h"
#include "bench/loopback_web_front_end.h"
#include "bench/wrk_run.h"

using namespace vorlane;
using namespace vorlane::bench;
namespace fs = std::filesystem;

namespace {

constexpr int kFramesPerSecond = 15;

// A stream viewer's connection; a silent one gets a small receive buffer.
int Connect(uint16_t port, bool silent) {
  return ConnectToLoopback(port, silent, "GET /video.mjpg HTTP/1.0\r\n\r\n");
}

// The child: opens the streams, reads every reading one to its end and prints its part count.
int RunReaders(uint16_t port, int readers, int silent) {
  std::vector<pollfd> polled;
  std::vector<test::MultipartReader> parsers;
  parsers.reserve(readers);
  for (int i = 0; i < readers; ++i) {
    const int fd = Connect(port, false);
    if (fd < 0) return 1;
    polled.push_back({fd, POLLIN, 0});
    parsers.emplace_back(nullptr);
  }
  std::vector<int> silentOnes;
  for (int i = 0; i < silent; ++i) silentOnes.push_back(Connect(port, true));
  std::vector<char> chunk(1 << 16);
  for (int open = readers; open > 0;) {
    if (poll(polled.data(), polled.size(), 120000) <= 0) break;  // a server that went quiet for good
    for (size_t i = 0; i < polled.size(); ++i) {
      if (polled[i].fd < 0 || polled[i].revents == 0) continue;
      const ssize_t got = read(polled[i].fd, chunk.data(), chunk.size());
      if (got > 0 && parsers[i].Feed({chunk.data(), static_cast<size_t>(got)})) continue;
      if (got > 0) std::fprintf(stderr, "reader %zu: %s\n", i, parsers[i].Error().c_str());
      close(polled[i].fd);
      polled[i].fd = -1;
      --open;
    }
  }
  for (const test::MultipartReader& parser : parsers) std::printf("%zu\n", parser.Parts());
  for (const int fd : silentOnes) close(fd);
  return 0;
}

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The process's CPU seconds per frame for a tick that only draws the moving picture (not counted)
// and encodes it straight through libjpeg-turbo at the stream's default quality, ticked as the
// streams are: the same timer, the same pauses, the caches as cold. A back-to-back loop of encodes
// of one frame runs hotter than any ticked encode and would count that difference as ours.
double PacedEncode(const DIBSection& still, int seconds) {
  DIBSection frame;
  test::DrawMovingPicture(frame, still, 0);
  tjhandle codec = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  const int frames = seconds * kFramesPerSecond;
  int made = 0;
  double drawing = 0;
  const double cpuStart = ProcessCpuSeconds();
  QTimer ticks;
  QEventLoop ticking;
  QObject::connect(&ticks, &QTimer::timeout, &ticking, [&] {
    const double drawStart = ThreadCpuSeconds();
    test::DrawMovingPicture(frame, still, ++made);
    drawing += ThreadCpuSeconds() - drawStart;
    tjCompress2(codec, frame.PointerToBits(), frame.Width(), frame.BytesPerScanLine(), frame.Height(), TJPF_BGR,
                &jpeg, &size, TJSAMP_420, kDefaultStreamQuality, TJFLAG_BOTTOMUP);
    if (made == frames) {
      ticks.stop();
      ticking.quit();
    }
  });
  QTimer::singleShot(seconds * 1000 * 4, &ticking, &QEventLoop::quit);
  ticks.start(1000 / kFramesPerSecond);
  ticking.exec();
  const double perFrame = (ProcessCpuSeconds() - cpuStart - drawing) / std::max(made, 1);
  tjFree(jpeg);
  tjDestroy(codec);
  return perFrame;
}

struct RunFigures {
  int frames = 0;
  std::vector<int> parts;
  double cpuPerViewerFrame = 0;
  int threads = 0;
  long residentKiB = 0;
  bool ok = false;
};

// The process's "Threads:" and "VmRSS:" (KiB) from /proc.
void ReadThreadsAndResident(int& threads, long& residentKiB) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("Threads:")) threads = std::stoi(line.substr(8));
    if (line.starts_with("VmRSS:")) residentKiB = std::stol(line.substr(6));
  }
}

// Runs the event loop until `done` holds (checked every 20 ms) or the limit passes.
bool RunUntil(const std::function<bool()>& done, int limitMs) {
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (done()) loop.quit();
  });
  check.start(20);
  QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
  if (!done()) loop.exec();
  return done();
}

RunFigures Run(QCoreApplication& app, const std::string& self, const fs::path& folder, int readers, int silent,
               int seconds) {
  RunFigures figures;
  DIBSection still;
  test::DrawTestPicture(still);
  DIBSection frame;
  test::DrawMovingPicture(frame, still, 0);
  FrameJpeg frameJpeg;
  LoopbackWebFrontEnd server(app, frame, &frameJpeg);
  if (!server.Start()) return figures;

  const fs::path counts = folder / ("parts-" + std::to_string(readers));
  const pid_t child = Start({self, "--reader", std::to_string(server.Port()), std::to_string(readers),
                             std::to_string(silent)},
                            counts);
  if (child < 0) return figures;
  if (!RunUntil([&] { return server.Web().ViewerSessions().StreamCount() == readers + silent; }, 30000)) {
    std::fprintf(stderr, "only %d of %d streams opened\n", server.Web().ViewerSessions().StreamCount(), readers + silent);
  }

  const int frames = seconds * kFramesPerSecond;
  double drawing = 0;
  const double cpuStart = ProcessCpuSeconds();
  QTimer ticks;
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    const double drawStart = ThreadCpuSeconds();
    test::DrawMovingPicture(frame, still, ++figures.frames);
    frameJpeg.Invalidate();
    drawing += ThreadCpuSeconds() - drawStart;
    server.SendFrame();
    if (figures.frames == frames) ticks.stop();
  });
  // The ticks end the loop themselves: no check timer adds wake-ups to the measured time.
  QEventLoop ticking;
  QObject::connect(&ticks, &QTimer::timeout, &ticking, [&] {
    if (figures.frames == frames) ticking.quit();
  });
  QTimer::singleShot(seconds * 1000 * 4, &ticking, &QEventLoop::quit);
  ticks.start(1000 / kFramesPerSecond);
  ticking.exec();
  QEventLoop settling;  // the last parts go out
  QTimer::singleShot(1000, &settling, &QEventLoop::quit);
  settling.exec();
  const double cpu = ProcessCpuSeconds() - cpuStart - drawing;
  figures.cpuPerViewerFrame = cpu / (static_cast<double>(figures.frames) * readers);
  ReadThreadsAndResident(figures.threads, figures.residentKiB);

  server.Stop();  // closes every connection: the reader sees the ends
  Wait(child);
  std::ifstream in(counts);
  for (int count; in >> count;) figures.parts.push_back(count);
  std::sort(figures.parts.begin(), figures.parts.end());
  figures.ok = static_cast<int>(figures.parts.size()) == readers;
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--reader") {
    return RunReaders(static_cast<uint16_t>(std::stoi(argv[2])), std::stoi(argv[3]), std::stoi(argv[4]));
  }
  int seconds = 10;
  int onlyReaders = 0;
  for (int i = 1; i < argc; i += 2) {
    const std::string option = argv[i];
    if (i + 1 < argc && option == "--duration") {
      seconds = std::max(1, std::stoi(argv[i + 1]));
    } else if (i + 1 < argc && option == "--viewers") {
      onlyReaders = std::max(1, std::stoi(argv[i + 1]));
    } else {
      std::fprintf(stderr, "usage: live_stream_bench [--duration SECONDS] [--viewers READING]\n");
      return 2;
    }
  }
  QCoreApplication app(argc, argv);
  std::string pattern = (fs::temp_directory_path() / "live-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path folder = pattern;
  const std::string self = fs::read_symlink("/proc/self/exe").string();

  std::printf("== one 640x480 stream at %d fps, %d s per run\n", kFramesPerSecond, seconds);
  std::printf("%-24s %7s %9s %9s %14s %14s %7s\n", "viewers", "frames", "parts min", "median", "CPU/viewer-frame",
              "bare tick", "ratio");
  DIBSection still;
  test::DrawTestPicture(still);
  const double encode = PacedEncode(still, seconds);
  bool failed = false;
  std::vector<std::string> resources;
  std::vector<std::pair<int, int>> runs = {{1, 0}, {10, 1}, {100, 1}, {255, 1}};
  if (onlyReaders > 0) runs = {{onlyReaders, onlyReaders > 1 ? 1 : 0}};
  for (const auto& [readers, silent] : runs) {
    const RunFigures run = Run(app, self, folder, readers, silent, seconds);
    failed = failed || !run.ok;
    const std::string label = std::to_string(readers) + (silent > 0 ? " + 1 not reading" : "");
    const int minimum = run.parts.empty() ? 0 : run.parts.front();
    const int median = run.parts.empty() ? 0 : run.parts[run.parts.size() / 2];
    std::printf("%-24s %7d %9d %9d %13.1fus %13.1fus %7.3f\n", label.c_str(), run.frames, minimum, median,
                run.cpuPerViewerFrame * 1e6, encode * 1e6, encode > 0 ? run.cpuPerViewerFrame / encode : 0);
    resources.push_back(label + ": " + std::to_string(run.threads) + " threads, " +
                        std::to_string(run.residentKiB / 1024) + " MiB resident");
  }
  std::printf("== the server while its streams run\n");
  for (const std::string& line : resources) std::printf("%s\n", line.c_str());
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  std::printf(failed ? "live_stream_bench: FAILED (a run gave no figures)\n" : "live_stream_bench: ok\n");
  return failed ? 1 : 0;
}
