// MJpg against an independent streamer: ffmpeg serving a multipart JPEG stream on 127.0.0.1.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "imaging/intel_jpeg_library.h"
#include "netcapture/http_stream_reader.h"
#include "netcapture/tests/reader_test_support.h"

extern char** environ;

namespace vorlane::netcapture {
namespace {

using namespace testing;

// Whether something listens on the loopback TCP port.
bool Listening(uint16_t port) {
  std::ifstream table("/proc/net/tcp");
  char wanted[16];
  std::snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    if (local == wanted && state == "0A") return true;
  }
  return false;
}

// ffmpeg streaming a test picture at 10 frames a second to one client; ended when it goes.
class FfmpegCamera {
 public:
  explicit FfmpegCamera(uint16_t port) {
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/cam";
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v", "error", "-re", "-f", "lavfi", "-i",
                                     "testsrc2=size=320x240:rate=10", "-c:v", "mjpeg", "-f", "mpjpeg",
                                     "-listen", "1", url};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    started_ = posix_spawnp(&pid_, "ffmpeg", &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~FfmpegCamera() {
    if (!started_) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  bool Started() const { return started_; }

 private:
  pid_t pid_ = 0;
  bool started_ = false;
};

TEST(MJpgLive, ReadsTenDistinctFramesFromFfmpeg) {
  const uint16_t port = ClosedPort();
  FfmpegCamera camera(port);
  ASSERT_TRUE(camera.Started());
  ASSERT_TRUE(Eventually([&] { return Listening(port); }));

  MJpg reader;
  ASSERT_TRUE(reader.connect(UrlOption("http://127.0.0.1:" + std::to_string(port) + "/cam")));
  std::set<Bytes> frames;
  for (int i = 0; i < 10; ++i) {
    Bytes frame = reader.JpgData();
    DIBSection picture;
    ASSERT_TRUE(LoadJPGFromBytes(picture, frame));
    EXPECT_EQ(picture.Width(), 320);
    EXPECT_EQ(picture.Height(), 240);
    EXPECT_TRUE(frames.insert(std::move(frame)).second) << "frame " << i << " came twice";
  }
}

}  // namespace
}  // namespace vorlane::netcapture
