// The mail program as a child process: its input, its descriptors, its exit status and its end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/alerts/mail_program.h"
#include "app/settings/tests/program_folder_fixture.h"
#include "platform/files/files.h"

namespace vorlane::testing {
namespace {

// Runs MailProgram on small shell scripts and on the argument recorder. Start takes the arguments
// and the whole input at once and gives an empty string, or the system's error text if nothing was
// started. After a good start Reap gives the exit status, and EndDescriptor turns readable once
// the program has ended, so a caller can poll it.
class MailProgramTest : public ProgramFolderTest {
 protected:
  std::string WriteScript(const std::string& body) {
    const std::string path = folder_ + "mailer";
    const std::string script = "#!/bin/sh\n" + body + "\n";
    WriteFileBytes(path, Bytes(script.begin(), script.end()));
    ::chmod(path.c_str(), 0755);
    return path;
  }
};

TEST_F(MailProgramTest, ReadsTheWholeInputAndReportsItsExitStatus) {
  // Far more than a pipe holds: nothing waits for the program to read.
  std::string input;
  for (int i = 0; input.size() < 1'000'000; ++i) input += "line " + std::to_string(i) + "\n";
  const std::string mailer = WriteScript("cat > '" + folder_ + "input'\nexit 3");
  MailProgram program;
  ASSERT_EQ(program.Start({mailer}, input), "");
  EXPECT_EQ(program.Reap(), 3);
  EXPECT_EQ(ReadText("input"), input);
}

TEST_F(MailProgramTest, KeepsNoDescriptorOfOursAndTakesArgumentsWhole) {
  const int leaked = ::open("/dev/null", O_RDONLY);  // without close-on-exec
  // Above the three standard descriptors, which the program does keep.
  ASSERT_GE(leaked, 3);
  MailProgram program;
  const std::string started = program.Start({ARGV_RECORDER, "-t", "-oi", "a b;c"}, "");
  ::close(leaked);
  ASSERT_EQ(started, "");
  EXPECT_EQ(program.Reap(), 0);
  EXPECT_EQ(ReadText("argv.txt"), "-t\n-oi\na b;c\ndescriptors: 0 1 2\n");
}

TEST_F(MailProgramTest, AMissingProgramGivesTheSystemsText) {
  MailProgram program;
  EXPECT_EQ(program.Start({folder_ + "no-such-mailer"}, "x"), "No such file or directory");
  // An empty argument list is answered like a missing program.
  EXPECT_EQ(program.Start({}, "x"), "No such file or directory");
}

TEST_F(MailProgramTest, KillEndsAProgramThatHangs) {
  MailProgram program;
  // exec puts sleep in the shell's place, so Kill hits the sleeping process itself and not a shell
  // in front of it.
  ASSERT_EQ(program.Start({WriteScript("exec sleep 600")}, ""), "");
  pollfd ended{.fd = program.EndDescriptor(), .events = POLLIN, .revents = 0};
  EXPECT_EQ(::poll(&ended, 1, 0), 0);  // still running
  program.Kill();
  EXPECT_EQ(::poll(&ended, 1, -1), 1);
  // An end by signal is reported as 128 plus its number; SIGKILL is 9, giving 137.
  EXPECT_EQ(program.Reap(), 128 + 9);
}

}  // namespace
}  // namespace vorlane::testing
