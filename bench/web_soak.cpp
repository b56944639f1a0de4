// The web front end held under load: a moving picture ticked at 15 frames a second, wrk on
// /image.jpg and /style.css (half the connections each), live-stream viewers of which some never
// read, and clients that send one header byte a second, all at once for the run's length.
// Prints requests/s, errors, and the server's resident memory, threads and descriptors after the
// warm-up, during the run and after it. Fails when resident memory after the run is more than 10%
// above its level after the warm-up, when threads or descriptors do not return to their idle
// count, or on any reply that is not 2xx or 3xx.
//
//   web_soak [--duration SECONDS] [--connections N]      (default 60 s, 256 connections)
//   web_soak --clients PORT READING SILENT SLOW SECONDS   (the child holding the other clients)
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/web/tests/moving_picture.h"
#include "bench/loopback_web_front_end.h"
#include "bench/wrk_run.h"

using namespace vorlane;
using namespace vorlane::bench;
namespace fs = std::filesystem;

namespace {

constexpr int kFramesPerSecond = 15;
constexpr int kReadingViewers = 56;
constexpr int kSilentViewers = 8;
constexpr int kSlowClients = 32;
constexpr int kWarmUpSeconds = 5;

bool SendAll(int fd, const std::string& bytes) {
  return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// The child: opens the streams and the slow clients, reads the reading streams and sends the slow
// clients one byte a second until the time is up, then closes everything.
int RunClients(uint16_t port, int reading, int silent, int slow, int seconds) {
  const std::string stream = "GET /video.mjpg HTTP/1.0\r\n\r\n";
  std::vector<pollfd> readers;
  for (int i = 0; i < reading; ++i) {
    const int fd = ConnectToLoopback(port, false, stream);
    if (fd < 0) return 1;
    readers.push_back({fd, POLLIN, 0});
  }
  std::vector<int> others;
  for (int i = 0; i < silent; ++i) {
    const int fd = ConnectToLoopback(port, true, stream);
    if (fd < 0) return 1;
    others.push_back(fd);
  }
  std::vector<int> slowOnes;
  for (int i = 0; i < slow; ++i) slowOnes.push_back(ConnectToLoopback(port, false));
  const std::string header = "GET /style.css HTTP/1.0\r\nUser-Agent: slow\r\n\r\n";
  const auto start = std::chrono::steady_clock::now();
  auto nextByte = start;
  size_t sent = 0;
  std::vector<char> chunk(1 << 16);
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    if (now - start >= std::chrono::seconds(seconds)) break;
    if (now >= nextByte) {
      const std::string one(1, header[sent % header.size()]);
      for (int& fd : slowOnes) {
        if (fd >= 0 && !SendAll(fd, one)) {  // the server let it go
          close(fd);
          fd = -1;
        }
      }
      ++sent;
      nextByte += std::chrono::seconds(1);
    }
    if (poll(readers.data(), readers.size(), 100) <= 0) continue;
    for (pollfd& p : readers) {
      if (p.fd < 0 || p.revents == 0) continue;
      if (read(p.fd, chunk.data(), chunk.size()) <= 0) {
        close(p.fd);
        p.fd = -1;
      }
    }
  }
  for (const pollfd& p : readers) {
    if (p.fd >= 0) close(p.fd);
  }
  for (const int fd : others) close(fd);
  for (const int fd : slowOnes) {
    if (fd >= 0) close(fd);
  }
  return 0;
}

struct ProcessFigures {
  long residentKiB = 0;
  size_t threads = 0;
  size_t descriptors = 0;
};

ProcessFigures Measure() {
  ProcessFigures figures;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) figures.residentKiB = std::stol(line.substr(6));
  }
  figures.threads = CountEntries("/proc/self/task");
  figures.descriptors = CountEntries("/proc/self/fd");
  return figures;
}

void Print(const char* when, const ProcessFigures& f) {
  std::printf("%-14s %10ld KiB %8zu threads %8zu descriptors\n", when, f.residentKiB, f.threads, f.descriptors);
}

// Runs the event loop until `done` holds (checked every 50 ms) or the limit passes.
bool RunUntil(const std::function<bool()>& done, int limitMs) {
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (done()) loop.quit();
  });
  check.start(50);
  QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
  if (!done()) loop.exec();
  return done();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 7 && std::string(argv[1]) == "--clients") {
    return RunClients(static_cast<uint16_t>(std::stoi(argv[2])), std::stoi(argv[3]), std::stoi(argv[4]),
                      std::stoi(argv[5]), std::stoi(argv[6]));
  }
  int seconds = 60;
  int connections = 256;
  for (int i = 1; i < argc; i += 2) {
    const std::string option = argv[i];
    if (i + 1 < argc && option == "--duration") {
      seconds = std::max(1, std::atoi(argv[i + 1]));
    } else if (i + 1 < argc && option == "--connections") {
      connections = std::max(2, std::atoi(argv[i + 1]));
    } else {
      std::fprintf(stderr, "usage: web_soak [--duration SECONDS] [--connections N]\n");
      return 2;
    }
  }
  QCoreApplication app(argc, argv);
  // wrk runs on the last core this process may use, so a run under taskset stays within its cores.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  sched_getaffinity(0, sizeof allowed, &allowed);
  int wrkCore = 0;
  for (int core = 0; core < CPU_SETSIZE; ++core) {
    if (CPU_ISSET(core, &allowed)) wrkCore = core;
  }
  std::string pattern = (fs::temp_directory_path() / "web-soak-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path folder = pattern;
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  // Each wrk run at once needs a folder of its own for its script and output.
  const fs::path pictureFolder = folder / "picture";
  const fs::path styleFolder = folder / "style";
  fs::create_directories(pictureFolder);
  fs::create_directories(styleFolder);

  DIBSection still;
  test::DrawTestPicture(still);
  DIBSection frame;
  test::DrawMovingPicture(frame, still, 0);
  LoopbackWebFrontEnd server(app, frame);
  if (!server.Start()) return 1;
  const uint16_t port = server.Port();

  int frames = 0;
  QTimer ticks;
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    test::DrawMovingPicture(frame, still, ++frames);
    server.SendFrame();
  });
  ticks.start(1000 / kFramesPerSecond);

  // One round of the whole load; the figures in its middle and whether every client finished.
  struct Round {
    Figures picture, styleSheet;
    ProcessFigures during;
    int streams = 0;
    bool clientsOk = false;
  };
  const auto runLoad = [&](int length) {
    Round round;
    const pid_t clients = Start({self, "--clients", std::to_string(port), std::to_string(kReadingViewers),
                                 std::to_string(kSilentViewers), std::to_string(kSlowClients), std::to_string(length)});
    std::atomic<int> finished = 0;
    std::thread pictureLoad([&] {
      round.picture = RunWrk(pictureFolder, port, "/image.jpg", wrkCore, length, connections / 2);
      ++finished;
    });
    std::thread styleLoad([&] {
      round.styleSheet = RunWrk(styleFolder, port, "/style.css", wrkCore, length, connections - connections / 2);
      ++finished;
    });
    RunUntil([] { return false; }, length * 1000 / 2);
    round.during = Measure();
    round.streams = server.Web().ViewerSessions().StreamCount();
    RunUntil([&] { return finished.load() == 2; }, length * 1000 * 4);
    pictureLoad.join();
    styleLoad.join();
    round.clientsOk = clients > 0 && Wait(clients) == 0;
    return round;
  };
  // Every client gone and the threads and descriptors back to their idle count (20 s at most:
  // idle connection threads end on a timer); then the figures.
  const ProcessFigures before = Measure();
  const auto settle = [&] {
    RunUntil([&] {
      const ProcessFigures now = Measure();
      return server.Web().ViewerSessions().StreamCount() == 0 && now.threads <= before.threads &&
             now.descriptors <= before.descriptors;
    }, 20000);
    return Measure();
  };

  // Warm-up: the same load for a short time, so caches, pools and allocator arenas are made.
  runLoad(kWarmUpSeconds);
  const ProcessFigures warm = settle();
  const Round run = runLoad(seconds);
  const Figures& picture = run.picture;
  const Figures& styleSheet = run.styleSheet;
  const ProcessFigures& during = run.during;
  const int streamsDuring = run.streams;
  const int clientsExit = run.clientsOk ? 0 : 1;

  const ProcessFigures after = settle();
  ticks.stop();

  std::printf("== %d s, %d wrk connections, %d reading + %d silent viewers, %d slow clients\n", seconds, connections,
              kReadingViewers, kSilentViewers, kSlowClients);
  std::printf("requests/s    /image.jpg %10.0f   /style.css %10.0f\n", Value(picture, "rps"), Value(styleSheet, "rps"));
  std::printf("errors        /image.jpg %10.0f   /style.css %10.0f   (non-2xx/3xx: %.0f, %.0f)\n", Errors(picture),
              Errors(styleSheet), Value(picture, "status"), Value(styleSheet, "status"));
  std::printf("streams open during the run: %d; frames ticked: %d\n", streamsDuring, frames);
  Print("before", before);
  Print("after warm-up", warm);
  Print("during", during);
  Print("after", after);

  const bool memoryHeld = after.residentKiB <= warm.residentKiB * 11 / 10;
  const bool returned = after.threads <= before.threads && after.descriptors <= before.descriptors;
  const bool noBadStatus = picture.ok && styleSheet.ok && Value(picture, "status") == 0 && Value(styleSheet, "status") == 0;
  server.Stop();
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  const bool failed = !memoryHeld || !returned || !noBadStatus || clientsExit != 0;
  if (!memoryHeld) std::printf("web_soak: resident memory grew more than 10%%\n");
  if (!returned) std::printf("web_soak: threads or descriptors did not return to their idle count\n");
  if (!noBadStatus) std::printf("web_soak: wrk gave no figures or a reply that is not 2xx or 3xx\n");
  if (clientsExit != 0) std::printf("web_soak: the client process failed\n");
  std::printf(failed ? "web_soak: FAILED\n" : "web_soak: ok\n");
  return failed ? 1 : 0;
}
