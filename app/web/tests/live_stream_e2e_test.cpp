// The live push stream of the harness program (a moving picture at 15 frames a second), read from
// curl's output as it arrives and checked part by part.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "app/web/tests/multipart_reader.h"
#include "imaging/intel_jpeg_library.h"
#include "sockserver/tests/test_support.h"
#include "tools/tests/peer_process.h"

// POSIX leaves the declaration of environ to the program; handing it to posix_spawnp gives the
// child this process's environment.
extern char** environ;

namespace vorlane::test {
namespace {

// A program whose standard output the test reads through a pipe.
class OutputReader {
 public:
  // The arguments are taken by value because posix_spawnp wants writable char pointers; those in
  // args point into these strings.
  explicit OutputReader(std::vector<std::string> argv) {
    int ends[2];
    if (pipe(ends) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go, or read would keep waiting for more after the
    // child has exited.
    close(ends[1]);
    fd_ = ends[0];
  }
  ~OutputReader() {
    // The read end is closed before the wait: a child still writing then fails on the broken pipe
    // instead of blocking on a full one while waitpid waits for it.
    if (fd_ >= 0) close(fd_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  // The next bytes; empty at the end.
  std::string Read() {
    char chunk[65536];
    const ssize_t got = read(fd_, chunk, sizeof chunk);
    // A failed read, as when the pipe was never made, also counts as the end.
    return got > 0 ? std::string(chunk, static_cast<size_t>(got)) : std::string();
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
};

// What is kept of a part: the size found by decoding, 0 when that fails, and a hash in place of
// the body for comparing neighbours.
struct Seen {
  int32_t width = 0;
  int32_t height = 0;
  std::string feedSize;
  bool wholeJpeg = false;
  size_t hash = 0;
};

TEST(LiveStreamEndToEndTest, CurlReadsWholePartsAndTheStreamFollowsItsNewSize) {
  const uint16_t port = testpeers::FreeLoopbackPort();
  testpeers::PeerProcess harness({std::getenv("WEB_HARNESS"), "--port", std::to_string(port), "--moving", "--auth",
                                  "user:se cret"});
  ASSERT_TRUE(harness.WaitForPort(port));
  const std::string base = "http://127.0.0.1:" + std::to_string(port);

  std::vector<Seen> parts;
  std::string id;
  size_t partsBeforeChange = 0;
  MultipartReader reader([&](const StreamPartSeen& part) {
    Seen seen;
    seen.feedSize = part.Header("FeedSize");
    const std::string& body = part.body;
    // FF D8 and FF D9 are the JPEG start and end markers, so a body cut short or shifted shows
    // here.
    seen.wholeJpeg = body.size() > 4 && body.starts_with("\xFF\xD8") && body.ends_with("\xFF\xD9");
    seen.hash = std::hash<std::string>{}(body);
    DIBSection picture;
    if (LoadJPGFromBytes(picture, ToBytes(body))) {
      seen.width = picture.Width();
      seen.height = picture.Height();
    }
    parts.push_back(seen);
    if (id.empty()) id = part.Header("ID");
  });

  OutputReader curl({"curl", "-sN", "-i", "--max-time", "3", "-u", "user:se cret", base + "/video.mjpg"});
  bool changed = false;
  // The loop runs until curl stops at its three-second limit; the size change is sent from inside
  // it, while the stream is still open.
  for (std::string bytes = curl.Read(); !bytes.empty(); bytes = curl.Read()) {
    ASSERT_TRUE(reader.Feed(bytes)) << reader.Error();
    if (!changed && parts.size() >= 3) {
      const CurlResult reply = Curl({"-s", "-i", "-u", "user:se cret",
                                     base + "/setstreamparams.cgi?ID=" + id + "&width=176&height=144"});
      ASSERT_TRUE(reply.output.starts_with("HTTP/1.0 200 OK\r\n")) << reply.output;
      // Only parts read before the change are sure to have the old size. Later ones may still be
      // old, because they were already on their way through the pipe.
      partsBeforeChange = parts.size();
      changed = true;
    }
  }

  EXPECT_TRUE(reader.Head().starts_with("HTTP/1.0 200 OK\r\n")) << reader.Head();
  // Three seconds at 15 frames would give about 45 parts, so 10 leaves room for a slow machine.
  ASSERT_GE(parts.size(), 10U);
  ASSERT_TRUE(changed);
  EXPECT_FALSE(id.empty());
  bool small = false;
  for (size_t i = 0; i < parts.size(); ++i) {
    const Seen& seen = parts[i];
    if (i > 0) {
      EXPECT_NE(seen.hash, parts[i - 1].hash) << i;  // the picture moves every tick
    }
    EXPECT_TRUE(seen.wholeJpeg) << i;
    EXPECT_EQ(seen.feedSize, "640x480") << i;
    if (i < partsBeforeChange) {
      EXPECT_EQ(seen.width, 640) << i;
    }
    // Once set this stays set, so a return to 640 after the first small part fails the width
    // check.
    if (seen.width == 176) small = true;
    // Once the new size arrives, it stays; before it only the full size is seen.
    EXPECT_EQ(seen.width, small ? 176 : 640) << i;
    EXPECT_EQ(seen.height, small ? 144 : 480) << i;
  }
  EXPECT_TRUE(small);
  EXPECT_EQ(parts.back().width, 176);
}

}  // namespace
}  // namespace vorlane::test
