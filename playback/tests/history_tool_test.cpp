// The vorlane-history harness run as a program on a temporary stills folder.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "playback/tests/playback_fixture.h"

namespace vorlane {
namespace {

struct ToolRun {
  // Stays -1 when the program could not be started, and is set to -1 when it ended by a signal, so
  // neither looks like an exit code.
  int status = -1;
  std::string output;
};

ToolRun RunTool(const std::string& arguments) {
  ToolRun run;
  // popen passes the line to a shell, which is why callers put the paths in single quotes. Error
  // output is merged into the same pipe so that messages can be checked along with the rest.
  FILE* pipe = ::popen((std::string(VORLANE_HISTORY_TOOL) + " " + arguments + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  // pclose waits for the program and returns a wait status, from which the exit code has to be
  // unpacked.
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(HistoryTool, PrintsTheDayAndWritesItsIndex) {
  testing::TempFolder box;
  testing::MakeFolder(box / "240315");
  for (const char* name : {"2403150001301.jpg", "2403150000001.jpg", "2403152359592.jpg"}) {
    testing::Touch(box / "240315/" + name);
  }
  const ToolRun run = RunTool("'" + box.Path() + "' 240315");
  EXPECT_EQ(run.status, 0);
  std::string expected = "240315/2403150000001.jpg\n240315/2403150001301.jpg\n240315/2403152359592.jpg\n3 stills\n";
  // The chart has one row per hour and one character per minute. The stills at 00:00 and 00:01
  // give "##" and 58 dots, the 22 hours between are empty, and 23:59 is the last character of the
  // last row.
  expected += "##" + std::string(58, '.') + "\n";
  for (int hour = 1; hour < 23; ++hour) expected += std::string(60, '.') + "\n";
  expected += std::string(59, '.') + "#\n";
  expected += "wrote " + box.Path() + "/240315/index.dat\n";
  EXPECT_EQ(run.output, expected);
  // Three records of four bytes.
  EXPECT_EQ(testing::ReadAll(box / "240315/index.dat").size(), 12u);

  // The second run finds the index written by the first and says so.
  EXPECT_NE(RunTool("'" + box.Path() + "' 240315").output.find("read from"), std::string::npos);
}

TEST(HistoryTool, RebuildsTheIndexesOfEveryFeedAndPrintsItsLines) {
  testing::Sandbox box;
  for (const char* feed : {"yard", "Gate"}) {
    testing::MakeFolder(box / feed + "/20240315");
    testing::Touch(box / feed + "/20240315/202403150001301.jpg");
  }
  // This feed has only the next day, so it must not appear in the output for the 15th.
  testing::MakeFolder(box / "porch/20240316");
  const ToolRun run = RunTool("rebuild '" + box.Path() + "' 20240315");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output,
            "Rebuilding Indexes....\n"
            "Rebuilding Indexes for feed Gate.\n"
            "Indexes for feed Gate rebuilt.\n"
            "Rebuilding Indexes for feed yard.\n"
            "Indexes for feed yard rebuilt.\n"
            "Finished rebuilding indexes.\n");
  // 00:01:30 with suffix 1, as the still's name says.
  EXPECT_EQ(testing::ReadAll(box / "yard/20240315/index.dat"), (Bytes{0, 1, 30, 1}));

  EXPECT_EQ(RunTool("rebuild '" + box.Path() + "' 20240317").output,
            "no feed below " + box.Path() + " has a folder 20240317\n");
  // Exit code 2 means the arguments were refused before any work. Exit code 1, below, means they
  // were well formed but the folder is not there.
  EXPECT_EQ(RunTool("rebuild '" + box.Path() + "' ../..").status, 2);
  EXPECT_EQ(RunTool("rebuild '" + box.Path() + "/missing' 20240315").status, 1);
}

TEST(HistoryTool, RefusesBadArguments) {
  testing::TempFolder box;
  // In turn: 30 February, a day that is too short, a letter among the digits, and no arguments at
  // all.
  for (const std::string& arguments : {std::string("'") + box.Path() + "' 240230", std::string("'") + box.Path() + "' 2403",
                                       std::string("'") + box.Path() + "' 24031x", std::string("")}) {
    EXPECT_EQ(RunTool(arguments).status, 2) << arguments;
  }
  const ToolRun missing = RunTool("'" + box.Path() + "/missing' 20240315");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("/missing\" is missing"), std::string::npos) << missing.output;
  const ToolRun noDay = RunTool("'" + box.Path() + "' 240316");
  EXPECT_EQ(noDay.status, 1);
  // The message has to name the folder that is missing, here the day's and above the history
  // folder, so the user can tell which one to correct.
  EXPECT_NE(noDay.output.find("240316\" is missing"), std::string::npos) << noDay.output;
}

}  // namespace
}  // namespace vorlane
