// vorlane-streamgrab run as a program against a loopback camera that fails in the usual ways.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "imaging/dib_section.h"
#include "imaging/intel_jpeg_library.h"
#include "testpeers/camera_streams.h"
#include "testpeers/scripted_http_server.h"

namespace vorlane::netcapture {
namespace {

using testpeers::HttpScript;
namespace fs = std::filesystem;

struct ToolRun {
  int status = -1;
  std::string output;  // standard output and error
};

// Runs the tool to its end; onLine sees each line of its output as it comes.
ToolRun RunTool(const std::string& arguments, const std::function<void(const std::string&)>& onLine = {}) {
  ToolRun run;
  FILE* pipe = ::popen((std::string(VORLANE_STREAMGRAB_TOOL) + " " + arguments + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    run.output += buffer;
    if (onLine) onLine(buffer);
  }
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string Jpeg(uint8_t shade) {
  DIBSection picture;
  picture.Create(16, 16);
  for (uint8_t& byte : picture.Bits()) byte = shade;
  Bytes bytes;
  SaveJPGToBytes(picture, bytes, 75);
  return std::string(bytes.begin(), bytes.end());
}

class StreamgrabTool : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("streamgrab-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  ToolRun Grab(const std::string& url, int count, const std::string& more = "",
               const std::function<void(const std::string&)>& onLine = {}) {
    return RunTool("'" + url + "' -n " + std::to_string(count) + " -o '" + folder_.string() + "' " + more, onLine);
  }
  bool Saved(int number) const {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04d.jpg", number);
    return fs::exists(folder_ / name);
  }

  testpeers::ScriptedHttpServer server_;
  fs::path folder_;
};

TEST_F(StreamgrabTool, APolledCameraThatFailsSavesNothingAndSaysWhy) {
  struct Case {
    const char* name;
    HttpScript script;
    const char* message;
  };
  const Case cases[] = {
      {"404", HttpScript::Reply("HTTP/1.1 404 Not Found", {"Content-Type: text/html"}, "<html>gone</html>"),
       "the camera answered 404 Not Found"},
      {"401", HttpScript::Reply("HTTP/1.1 401 Unauthorized", {"WWW-Authenticate: Basic realm=\"cam\""}),
       "the camera answered 401 Unauthorized"},
      {"500", HttpScript::Reply("HTTP/1.1 500 Internal Server Error"),
       "the camera answered 500 Internal Server Error"},
      {"text", HttpScript::Reply("HTTP/1.1 200 OK", {"Content-Type: text/plain"}, "camera busy"),
       "the camera sent no JPEG picture (11 bytes)"},
      {"silent", HttpScript().WaitGate("never"), "no reply within 0.2 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = std::string("/") + c.name + ".jpg";
    server_.Play(path, c.script);
    const ToolRun run = Grab(server_.Url(path), 2, "-t 0.2 -i 0");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_FALSE(Saved(1));
  }
}

TEST_F(StreamgrabTool, APolledCameraIsAskedAtItsIntervalAndAStillPictureEnds) {
  server_.Play("/image.jpg", HttpScript::Reply("HTTP/1.1 200 OK", {"Content-Type: image/jpeg"}, Jpeg(90)));
  // The time-out also bounds each reply: it is long enough that a loaded machine still answers
  // within it, so only the unchanged picture can end the run.
  const ToolRun run = Grab(server_.Url("/image.jpg"), 2, "-t 2 -i 0.5");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("the camera sends no new frame within 2 s"), std::string::npos) << run.output;
  EXPECT_TRUE(Saved(1));
  EXPECT_FALSE(Saved(2));
  // At most one request each 0.5 s for 2 s, not hundreds at once.
  EXPECT_LE(server_.Requests().size(), 6u);
}

TEST_F(StreamgrabTool, AStreamThatEndsIsNamed) {
  // The stream ends once the tool has saved its first frame.
  server_.Play("/video", HttpScript()
                             .Send(testpeers::MultipartHead() + testpeers::MultipartOpening() +
                                   testpeers::MultipartPart(Jpeg(40)))
                             .WaitGate("end"));
  const ToolRun run = Grab("mjpg://127.0.0.1:" + std::to_string(server_.Port()) + "/video", 3, "-t 5",
                           [this](const std::string& line) {
                             if (line.find("frame-0001.jpg") != std::string::npos) server_.OpenGate("end");
                           });
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("the camera closed the stream"), std::string::npos) << run.output;
  EXPECT_TRUE(Saved(1));
}

TEST_F(StreamgrabTool, AStreamAnsweringAnHttpErrorIsNamed) {
  server_.Play("/video", HttpScript::Reply("HTTP/1.1 401 Unauthorized", {}, "denied"));
  const ToolRun run = Grab("mjpg://127.0.0.1:" + std::to_string(server_.Port()) + "/video", 1, "-t 2");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("the camera answered 401 Unauthorized"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace vorlane::netcapture
