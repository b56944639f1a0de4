// The latency of /index.htm on the web server (whole stack, loopback) while 64 connections keep
// asking for large scaled pictures (/image.jpg at sizes from 2048 x 1152 to 3840 x 2160, a
// different size each time, so few are made once for many), beside the same request on the idle
// server. A 640 x 480 moving picture is ticked at 15 frames a second, so pictures of one frame are
// dropped with the next. Prints median and p99 of both and their ratios, and how the picture
// requests were answered. Exits non-zero when a run cannot be made, never on speed.
//
//   picture_load_bench [--duration SECONDS] [--loaders N] [--no-workers]
//                      (seconds measured idle and again loaded, default 10; 64 loaders; without
//                      workers every picture is made on the user-interface thread, as before)
//   picture_load_bench --client PORT SECONDS LOADERS    (the child: the clients and the figures)
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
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
using Steady = std::chrono::steady_clock;

namespace {

constexpr int kFramesPerSecond = 15;

// One request on a new connection, read to its end; the reply's status, -1 when it failed.
int Fetch(uint16_t port, const std::string& path) {
  const int fd = ConnectToLoopback(port, false, "GET " + path + " HTTP/1.0\r\n\r\n");
  if (fd < 0) return -1;
  timeval limit{30, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  std::string head;
  char chunk[65536];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got <= 0) break;
    if (head.size() < 12) head.append(chunk, static_cast<size_t>(std::min<ssize_t>(got, 12)));
  }
  close(fd);
  return head.size() >= 12 && head.starts_with("HTTP/1.0 ") ? std::stoi(head.substr(9, 3)) : -1;
}

struct Latencies {
  std::vector<double> micros;
  int failed = 0;
  double Percentile(double p) const {
    if (micros.empty()) return 0;
    std::vector<double> sorted = micros;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())))];
  }
};

// /index.htm one after another for the time given, with 10 ms between requests.
Latencies Probe(uint16_t port, int seconds) {
  Latencies figures;
  const auto end = Steady::now() + std::chrono::seconds(seconds);
  while (Steady::now() < end) {
    const auto start = Steady::now();
    const int status = Fetch(port, "/index.htm");
    const auto took = std::chrono::duration<double, std::micro>(Steady::now() - start).count();
    if (status == 200) {
      figures.micros.push_back(took);
    } else {
      ++figures.failed;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return figures;
}

int RunClient(uint16_t port, int seconds, int loaders) {
  const Latencies idle = Probe(port, seconds);
  std::atomic<bool> stop{false};
  std::atomic<int> ok{0}, busy{0}, other{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < loaders; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; !stop; ++i) {
        const int width = 2048 + (t * 131 + i * 17) % 1793;
        const int height = width * 9 / 16;
        const int status =
            Fetch(port, "/image.jpg?width=" + std::to_string(width) + "&height=" + std::to_string(height));
        (status == 200 ? ok : status == 503 ? busy : other)++;
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the load builds up
  const Latencies loaded = Probe(port, seconds);
  stop = true;
  for (std::thread& thread : threads) thread.join();

  std::printf("%-8s %8s %12s %12s %8s\n", "server", "requests", "median", "p99", "failed");
  for (const auto& [label, figures] : {std::pair{"idle", &idle}, std::pair{"loaded", &loaded}}) {
    std::printf("%-8s %8zu %10.0fus %10.0fus %8d\n", label, figures->micros.size(), figures->Percentile(0.5),
                figures->Percentile(0.99), figures->failed);
  }
  const double medianRatio = idle.Percentile(0.5) > 0 ? loaded.Percentile(0.5) / idle.Percentile(0.5) : 0;
  const double p99Ratio = idle.Percentile(0.99) > 0 ? loaded.Percentile(0.99) / idle.Percentile(0.99) : 0;
  std::printf("loaded / idle: median %.2f, p99 %.2f (goal: p99 within 10)\n", medianRatio, p99Ratio);
  std::printf("picture requests while loaded: %d made (200), %d busy (503), %d other\n", ok.load(), busy.load(),
              other.load());
  return idle.micros.empty() || loaded.micros.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--client") {
    return RunClient(static_cast<uint16_t>(std::stoi(argv[2])), std::stoi(argv[3]), std::stoi(argv[4]));
  }
  int seconds = 10;
  int loaders = 64;
  bool workers = true;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (i + 1 < argc && option == "--duration") {
      seconds = std::max(1, std::stoi(argv[++i]));
    } else if (i + 1 < argc && option == "--loaders") {
      loaders = std::max(1, std::stoi(argv[++i]));
    } else if (option == "--no-workers") {
      workers = false;
    } else {
      std::fprintf(stderr, "usage: picture_load_bench [--duration SECONDS] [--loaders N] [--no-workers]\n");
      return 2;
    }
  }
  QCoreApplication app(argc, argv);
  DIBSection still;
  test::DrawTestPicture(still);
  DIBSection frame;
  test::DrawMovingPicture(frame, still, 0);
  FrameJpeg frameJpeg;
  LoopbackWebFrontEnd server(app, frame, &frameJpeg, workers);
  if (!server.Start()) {
    std::fprintf(stderr, "picture_load_bench: the server did not start\n");
    return 1;
  }
  std::printf("== /index.htm while %d connections ask for large scaled pictures%s, %d s each\n", loaders,
              workers ? "" : " (no picture workers)", seconds);
  std::fflush(stdout);
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const pid_t child =
      Start({self, "--client", std::to_string(server.Port()), std::to_string(seconds), std::to_string(loaders)});
  if (child < 0) return 1;
  int64_t tick = 0;
  int status = -1;
  bool ended = false;
  QEventLoop running;
  QTimer ticks;
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    test::DrawMovingPicture(frame, still, ++tick);
    frameJpeg.Invalidate();
    server.SendFrame();
    int waited = 0;
    if (waitpid(child, &waited, WNOHANG) == child) {
      ended = true;
      status = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
      running.quit();
    }
  });
  ticks.start(1000 / kFramesPerSecond);
  QTimer::singleShot((seconds * 2 + 120) * 1000, &running, &QEventLoop::quit);
  running.exec();
  if (!ended) kill(child, SIGKILL);
  server.Stop();
  if (!ended) Wait(child);
  std::printf(status == 0 ? "picture_load_bench: ok\n" : "picture_load_bench: FAILED (a run gave no figures)\n");
  return status == 0 ? 0 : 1;
}
