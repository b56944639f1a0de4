// vorlane-ptz against a camera on 127.0.0.1: its driver list, one command, and a refused port.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "httpclient/tests/client_test_support.h"
#include "ptz/tests/fake_camera.h"

namespace vorlane::ptz::testing {
namespace {

struct ToolRun {
  // Stays -1 when the pipe cannot be made, and is -1 too when a signal ends the tool.
  int status = -1;
  std::string output;  // standard output and error together
};

ToolRun RunTool(std::vector<std::string> args) {
  args.insert(args.begin(), VORLANE_PTZ_TOOL);
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {};
  const pid_t pid = ::fork();
  // The child points both outputs at the pipe and becomes the tool. If execv fails it exits with
  // 127, which the tests then report as a wrong status.
  if (pid == 0) {
    ::dup2(pipeEnds[1], 1);
    ::dup2(pipeEnds[1], 2);
    ::close(pipeEnds[0]);
    // The entries only point into the strings of args, which must stay unchanged until execv; the
    // list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  ToolRun run;
  char buffer[4096];
  // Reads to the end before waiting, since a child blocked on a full pipe would never exit. The
  // end is seen only once every write end is closed, which is why the parent closes its own first.
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, static_cast<size_t>(n));
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(VorlanePtzTool, ListsTheSixDrivers) {
  const ToolRun run = RunTool({"list"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output,
            "VLPTZ.Axis\tAxis cameras\nVLPTZ.Elmo\tElmo 200 series cameras\nVLPTZ.Elmo4\tElmo 400 series cameras\n"
            "VLPTZ.Panasonic\tPanasonic cameras\nVLPTZ.Sony\tSony cameras\nVLPTZ.Toshiba\tToshiba cameras\n");
}

TEST(VorlanePtzTool, MovesTheCameraAndPrintsItsPosition) {
  FakeCamera camera;
  // Keyed by path alone, so this one script answers both the position query and the move.
  camera.Play("/axis-cgi/com/ptz.cgi", Ok("pan=0\ntilt=0\n"));
  const ToolRun run = RunTool({"vlptz.axis", camera.Address(), "moveto", "10", "5"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(camera.Seen(), (std::vector<std::string>{"GET /axis-cgi/com/ptz.cgi?&query=position",
                                                     "GET /axis-cgi/com/ptz.cgi?&pan=10&tilt=5"}));
  // The result and capabilities are printed ahead of the position, so it is searched for within
  // the output.
  EXPECT_NE(run.output.find("pan 10\ntilt 5\n"), std::string::npos) << run.output;
}

TEST(VorlanePtzTool, ARefusedPortIsNotConnected) {
  // The driver name is a known one, so the run gets as far as connecting and fails there, with no
  // result lines printed.
  const std::string address = "127.0.0.1:" + std::to_string(vorlane::testing::ClosedPort());
  const ToolRun run = RunTool({"vlptz.axis", address, "moveto", "10", "5"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "vorlane-ptz: not connected to " + address + "\n");
}

}  // namespace
}  // namespace vorlane::ptz::testing
