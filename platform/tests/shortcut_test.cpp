/*
 * Tests desktop-entry writing and user folder lookup from the outside. MakeShortcut writes an
 * entry, python3 with GLib reads it back, and the NUL-separated arguments it prints are compared
 * with those passed in. A second test checks that bad names, texts and folders are refused with
 * the expected error. The folder test changes environment variables through a guard, so one case
 * does not leak into the next.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "platform/core/errors.h"
#include "platform/files/files.h"
#include "platform/tests/error_number.h"
#include "testpeers/temp_folder.h"

extern char** environ;

namespace vorlane {
namespace {

// Reads a desktop entry with GLib's key-file reader and splits its Exec line the way launchers
// do: "%%" is a literal "%", then the quoting rules. Prints the name, then each argument, each
// followed by a NUL.
constexpr const char* kDesktopEntryReader = R"(
import re, sys
from gi.repository import GLib
kf = GLib.KeyFile()
kf.load_from_file(sys.argv[1], GLib.KeyFileFlags.NONE)
assert kf.get_start_group() == 'Desktop Entry'
assert kf.get_string('Desktop Entry', 'Type') == 'Application'
line = kf.get_string('Desktop Entry', 'Exec')
assert not re.search('%[^%]', line.replace('%%', '')), 'field code in ' + line
ok, argv = GLib.shell_parse_argv(line.replace('%%', '%'))
sys.stdout.write(''.join(s + '\0' for s in [kf.get_string('Desktop Entry', 'Name')] + argv))
)";

// Runs a program (no shell) and returns its standard output when it exits with 0.
std::optional<std::string> RunProgram(const std::vector<std::string>& argv) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return std::nullopt;
  // In the child, stdout becomes the pipe's write end and the copy of the read end is closed.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn does no PATH search, so argv[0] has to be a full path.
  const int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  // The parent's write end has to be closed by now, or the loop below would never see the end of
  // the stream. After a failed spawn no writer is left and the loop ends at once.
  std::string output;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  if (spawned != 0) return std::nullopt;
  // Waiting comes after draining the pipe: a child with more output than the pipe holds would
  // block in its write and never exit.
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A failed assert in the Python script exits with status 1 and so ends up here.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

// Text after the last NUL is dropped, but empty parts are kept: "a\0\0" gives {"a", ""}. The empty
// argument in the test below relies on that.
std::vector<std::string> SplitAtNul(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1) {
    parts.push_back(text.substr(start, end - start));
  }
  return parts;
}

TEST(MakeShortcut, ArgumentsParseBackUnchanged) {
  testing::TempFolder dir;
  const std::string folder = dir / "autostart";
  const std::vector<std::vector<std::string>> argumentLists = {
      {"/p", "a \"b\" $c%"},
      {"-p", "back\\slash `tick` %f %% $(id) ;|&", " leading space", "tab\there", "new\nline", "\xC3\xA9t\xC3\xA9", ""},
      {},
  };
  for (const auto& arguments : argumentLists) {
    // The folder is only named so far, so MakeShortcut has to create it. Later rounds reuse the
    // same entry name and must replace the old arguments.
    MakeShortcut(folder, "Vorlane", "/usr/bin/vorlane run", arguments);
    const auto output = RunProgram({"/usr/bin/python3", "-c", kDesktopEntryReader, folder + "/Vorlane.desktop"});
    ASSERT_TRUE(output.has_value()) << "the desktop entry does not parse";
    // The program path contains a space and still has to come back as one argument.
    std::vector<std::string> expected = {"Vorlane", "/usr/bin/vorlane run"};
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(SplitAtNul(*output), expected);
  }
}

TEST(MakeShortcut, RefusesNamesAndTextsItCannotHold) {
  testing::TempFolder dir;
  const auto errorOf = [&](const std::string& name, const std::vector<std::string>& arguments) {
    return ErrorNumberOf([&] { MakeShortcut(dir.Path(), name, "/usr/bin/vorlane", arguments); });
  };
  EXPECT_EQ(errorOf("../escape", {}), err::kInvalidCall);
  EXPECT_EQ(errorOf("", {}), err::kInvalidCall);
  // The explicit length keeps the NUL inside the string; a bare literal would stop at "a".
  EXPECT_EQ(errorOf("ok", {std::string("a\0b", 3)}), err::kInvalidCall);
  EXPECT_EQ(errorOf("ok", {"bell\a"}), err::kInvalidCall);
  EXPECT_FALSE(FileExists(dir / "ok.desktop"));

  // A regular file stands where the folder should be, so the entry cannot be created below it.
  WriteFileBytes(dir / "plain", ToBytes("x"));
  EXPECT_EQ(ErrorNumberOf([&] { MakeShortcut(dir / "plain", "ok", "/usr/bin/vorlane", {}); }), err::kPathFileAccess);
}

// Sets or clears environment variables for one test and puts them back afterwards.
class EnvironmentGuard {
 public:
  void Set(const char* name, const char* value) {
    // The old value is saved before the change; a null value means unset.
    if (saved_.emplace_back(name, Get(name)); value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvironmentGuard() {
    // Undone in reverse, so a name set twice ends with the value saved first, the one from before
    // the guard.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first.c_str());
      }
    }
  }

 private:
  // Returns a copy, since a later setenv may invalidate getenv's pointer. Unset gives nullopt,
  // which differs from set but empty.
  static std::optional<std::string> Get(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(UserFolders, FollowTheEnvironment) {
  struct Case {
    const char* vorlaneHome;
    const char* xdgData;
    const char* xdgConfig;
    const char* programFolder;
    const char* startupFolder;
  };
  // VORLANE_HOME wins over XDG_DATA_HOME, with or without a trailing slash. In the last row an
  // empty VORLANE_HOME and relative XDG paths count as unset, so the defaults under HOME apply.
  const Case cases[] = {
      {"/v", "/d", "/c", "/v/", "/c/autostart/"},
      {"/v/", nullptr, nullptr, "/v/", "/home/u/.config/autostart/"},
      {nullptr, "/d/", "/c/", "/d/vorlane/", "/c/autostart/"},
      {"", "relative", "relative", "/home/u/.local/share/vorlane/", "/home/u/.config/autostart/"},
  };
  for (const auto& c : cases) {
    EnvironmentGuard env;
    env.Set("HOME", "/home/u");
    env.Set("VORLANE_HOME", c.vorlaneHome);
    env.Set("XDG_DATA_HOME", c.xdgData);
    env.Set("XDG_CONFIG_HOME", c.xdgConfig);
    EXPECT_EQ(ProgramFolder(), c.programFolder);
    EXPECT_EQ(SpecialFolderPath(7), c.startupFolder);
    EXPECT_EQ(SpecialFolderPath(5), "");
  }
}

}  // namespace
}  // namespace vorlane
