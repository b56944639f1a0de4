// The client against a server we did not write: Python's http.server on 127.0.0.1.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "httpclient/http_client.h"
#include "platform/data/bytes.h"
#include "testpeers/temp_folder.h"

// Declared at global scope, since inside the namespace it would name a different variable. It
// hands this process's environment to the Python child.
extern char** environ;

namespace vorlane {
namespace {

// A JPEG of noisy colour bands, large enough to arrive in several reads.
Bytes MakeJpeg(int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
  // A fixed seed gives the same picture on each run.
  uint32_t seed = 12345;
  for (size_t i = 0; i < pixels.size(); ++i) {
    seed = seed * 1103515245 + 12345;
    // Column number plus noise of 0 to 15, cut to 8 bits: column 300 with noise 5 gives 305,
    // stored as 49.
    pixels[i] = static_cast<uint8_t>((i / 3 % width) + (seed >> 28));
  }
  tjhandle encoder = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  // Pitch 0 means tightly packed rows, as filled above. With jpeg null, TurboJPEG allocates the
  // output, which tjFree must release after the copy.
  tjCompress2(encoder, pixels.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_444, 95, 0);
  Bytes bytes(jpeg, jpeg + size);
  tjFree(jpeg);
  tjDestroy(encoder);
  return bytes;
}

// Runs a Python server over a temporary folder for each test. SetUp learns the port from the
// server's first output line, so base_ is usable only after it succeeds.
class HttpClientIndependentServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.Path().empty());

    int out[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child; the copy made as its
    // standard output stays open.
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string& directory = folder_.Path();
    // "-u" stops Python from holding the port line in a buffer, and port "0" lets the system
    // choose a free one.
    const char* argv[] = {"/usr/bin/python3", "-u", "-m", "http.server", "--bind", "127.0.0.1",
                          "--directory", directory.c_str(), "0", nullptr};
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With our write end closed, the read loop ends if the child exits without printing a line.
    close(out[1]);
    ASSERT_EQ(spawned, 0);

    // "Serving HTTP on 127.0.0.1 port 41234 (http://127.0.0.1:41234/) ..."
    std::string line;
    char c;
    while (line.find('\n') == std::string::npos && read(out[0], &c, 1) == 1) line += c;
    close(out[0]);
    const auto at = line.find(" port ");
    ASSERT_NE(at, std::string::npos) << line;
    // Skips the six characters of " port "; atoi then stops at the space after the number.
    base_ = "http://127.0.0.1:" + std::to_string(std::atoi(line.c_str() + at + 6));
  }

  void TearDown() override {
    // Guards against kill(-1), which would signal other processes, when SetUp stopped before
    // spawning.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

  testing::TempFolder folder_;
  std::string base_;
  pid_t pid_ = -1;
};

TEST_F(HttpClientIndependentServer, JpegComesBackByteForByte) {
  const Bytes jpeg = MakeJpeg(320, 240);
  folder_.Write("camera.jpg", jpeg);
  HTTPClient client;
  EXPECT_EQ(client.GetResource(base_ + "/camera.jpg"), jpeg);
  EXPECT_TRUE(client.GetHeader("").starts_with("HTTP/1.0 200 OK\r\n")) << client.GetHeader("");
  EXPECT_NE(client.GetHeader("").find("\r\nContent-type: image/jpeg"), std::string::npos);
}

TEST_F(HttpClientIndependentServer, MissingFileGivesTheServersNotFoundBlock) {
  HTTPClient client;
  const Bytes page = client.GetResource(base_ + "/none.jpg");
  EXPECT_FALSE(page.empty());
  EXPECT_TRUE(client.GetHeader("").starts_with("HTTP/1.0 404 File not found\r\n")) << client.GetHeader("");
  EXPECT_FALSE(client.GetHeader("").ends_with("\r\n"));
}

}  // namespace
}  // namespace vorlane
