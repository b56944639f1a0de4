// The web server through its whole stack (bridge, user-interface thread, request handling)
// against the socket server answering the same bytes straight from its connection thread, both
// under wrk: /style.css beside the direct reply, /image.jpg (served from the frame's one shared
// encoding, as in the program) beside libjpeg-turbo's encodes per second of the same 640 x 480
// frame. Exits non-zero on any wrk error, never on speed.
//
//   web_vs_direct [--duration SECONDS] [--connections N]
#include <QCoreApplication>
#include <QMetaObject>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/resources/web_items.h"
#include "app/web/polled_picture.h"
#include "bench/loopback_web_front_end.h"
#include "bench/wrk_run.h"
#include "imaging/intel_jpeg_library.h"
#include "sockserver/vl_web_server.h"

using namespace vorlane;
using namespace vorlane::bench;
namespace fs = std::filesystem;

namespace {

struct StackFigures {
  Figures styleSheet;
  Figures picture;
};

// The server needs the Qt event loop on this thread, so wrk is driven from a second one. Its two
// runs follow each other, which lets them share one folder and one core.
StackFigures RunFullStack(QCoreApplication& app, const DIBSection& frame, const fs::path& folder, int wrkCore,
                          int seconds, int connections) {
  LoopbackWebFrontEnd server(app, frame);
  StackFigures figures;
  // Leaves before the load thread exists, so there is nothing to join; the caller learns of the
  // failure from the figures' ok.
  if (!server.Start()) return figures;
  const uint16_t port = server.Port();
  std::thread load([&] {
    figures.styleSheet = RunWrk(folder, port, "/style.css", wrkCore, seconds, connections);
    figures.picture = RunWrk(folder, port, "/image.jpg", wrkCore, seconds, connections);
    // Posted to the application's thread rather than called here: if wrk ends before exec has
    // begun, the posted quit waits for the loop, while a direct one would be lost.
    QMetaObject::invokeMethod(&app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
  });
  QCoreApplication::exec();
  // The thread writes `figures` and uses other locals by reference, so it must end before they are
  // read or go away.
  load.join();
  return figures;
}

// Needs no event loop, since the fixed reply is sent without the user-interface thread. The
// handler is attached before Listen, so no connection can arrive without one. Port 0 lets the
// system choose, and ListeningPort tells wrk which it was.
Figures RunDirect(const std::string& reply, const fs::path& folder, int wrkCore, int seconds, int connections) {
  VLWebServer server;
  server.Advise(std::make_shared<FixedReply>(server, reply));
  server.Listen("127.0.0.1", 0);
  if (server.LastError() != 0) return {};
  return RunWrk(folder, server.ListeningPort(), "/style.css", wrkCore, seconds, connections);
}

// Encodes on the calling thread until the time is up, checking the clock between encodes. 1,500
// encodes in 3 seconds give 500. `seconds` is the divisor and must be above zero.
double EncodesPerSecond(const DIBSection& frame, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  Bytes jpeg;
  int64_t encodes = 0;
  for (; std::chrono::steady_clock::now() < until; ++encodes) SaveJPGToBytes(frame, jpeg, kDefaultPolledQuality);
  return static_cast<double>(encodes) / seconds;
}

// A ratio above 1 means the full stack was faster: 9,000 against 12,000 prints 0.75. A baseline of
// zero prints 0 instead of dividing by it.
void PrintRow(const char* label, double ours, double baseline) {
  std::printf("%-26s %14.0f %14.0f %10.2f\n", label, ours, baseline, baseline > 0 ? ours / baseline : 0);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::optional<WrkOptions> options = ParseWrkOptions(argc, argv, "web_vs_direct");
  if (!options) return 2;
  const int seconds = options->seconds;
  const int connections = options->connections;
  // Keeps wrk off the servers' core when there is a second one. hardware_concurrency may return 0
  // for unknown, which also selects core 0.
  const int wrkCore = std::thread::hardware_concurrency() > 1 ? 1 : 0;
  PinToCore(0);  // the servers' threads inherit the main thread's core
  std::string pattern = (fs::temp_directory_path() / "web-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path folder = pattern;

  DIBSection frame;
  frame.Create(640, 480);
  frame.RandomiseBits(false);
  const StackFigures stack = RunFullStack(app, frame, folder, wrkCore, seconds, connections);
  // Built once, ahead of the run, so the direct server does no work on the reply while being
  // measured.
  const Bytes styleReply = BuildResponse(200, WebText(web_text::kStyleSheet).value_or(Bytes{}), "text/css",
                                         "/style.css", "");
  const Figures direct = RunDirect(std::string(AsText(styleReply)), folder, wrkCore, seconds, connections);
  // Runs after both servers are gone, on the core they used, so the encoder competes with neither.
  const double encodes = EncodesPerSecond(frame, seconds);

  std::printf("== %d connections, %d s each\n", connections, seconds);
  std::printf("%-26s %14s %14s %10s\n", "requests/s", "full stack", "baseline", "ratio");
  PrintRow("/style.css vs direct", Value(stack.styleSheet, "rps"), Value(direct, "rps"));
  PrintRow("/image.jpg vs encodes/s", Value(stack.picture, "rps"), encodes);
  std::printf("%-26s %14.0f %14.0f\n", "errors /style.css", Errors(stack.styleSheet), Errors(direct));
  std::printf("%-26s %14.0f\n", "errors /image.jpg", Errors(stack.picture));
  std::error_code ignored;
  // The error_code form does not throw, so a folder that cannot be removed leaves the result
  // unchanged.
  fs::remove_all(folder, ignored);
  // Missing figures are tested apart from counted errors, so a run that gave no figures fails even
  // where no error was counted.
  const bool failed = !stack.styleSheet.ok || !stack.picture.ok || !direct.ok || Errors(stack.styleSheet) > 0 ||
                      Errors(stack.picture) > 0 || Errors(direct) > 0;
  std::printf(failed ? "web_vs_direct: FAILED (no figures or errors)\n" : "web_vs_direct: ok\n");
  return failed ? 1 : 0;
}
