#include "platform/net/dialer/dialer.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

namespace vorlane {
namespace {

struct RunResult {
  bool started = false;
  int status = -1;     // exit status; -1 when killed or not started
  std::string output;  // standard output and error together
};

// Runs the program with the arguments, collecting its output; onStart gets the process id.
template <typename OnStart>
RunResult RunProgram(const std::vector<std::string>& argv, OnStart onStart) {
  RunResult result;
  // The pointers refer to the strings in argv, and execvp needs the closing null. The list is
  // built before the fork so the child needn't allocate memory.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int out[2];
  // O_CLOEXEC keeps both ends out of programs that other threads start meanwhile. The copies dup2
  // makes in the child don't carry the flag, so its output still arrives.
  if (::pipe2(out, O_CLOEXEC) != 0) {
    result.output = strerror(errno);
    return result;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    result.output = strerror(errno);
    ::close(out[0]);
    ::close(out[1]);
    return result;
  }
  if (pid == 0) {
    // Input from /dev/null gives the program end of file at once instead of letting it wait for
    // someone to type.
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) ::dup2(null, 0);
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    ::close_range(3, UINT_MAX, 0);
    ::execvp(args[0], args.data());
    // Reached only when execvp failed. The text goes down the pipe and so ends up in the parent's
    // output.
    const char* text = strerror(errno);
    (void)!::write(2, text, strlen(text));
    ::_exit(127);
  }
  ::close(out[1]);
  // The child hasn't been waited for yet, so its process id can't have been reused when onStart
  // gets it.
  onStart(pid);
  char buffer[4096];
  // Draining the pipe before waitpid matters: a child blocked on a full pipe would never exit.
  for (;;) {
    const ssize_t got = ::read(out[0], buffer, sizeof buffer);
    if (got > 0) {
      result.output.append(buffer, static_cast<size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(out[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // 127 is what the child returns when execvp fails. An exit with 10 gives started and status 10;
  // a killed child gives started and status -1.
  result.started = !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  while (!result.output.empty() && (result.output.back() == '\n' || result.output.back() == '\r')) {
    result.output.pop_back();
  }
  return result;
}

RunResult RunNmcli(std::vector<std::string> args) {
  args.insert(args.begin(), "nmcli");
  return RunProgram(args, [](pid_t) {});
}

}  // namespace

std::vector<std::string> NmcliDialer::Entries() {
  const RunResult run = RunNmcli({"-t", "-f", "NAME", "connection", "show"});
  std::vector<std::string> names;
  if (run.status != 0) return names;
  size_t start = 0;
  while (start < run.output.size()) {
    size_t end = run.output.find('\n', start);
    if (end == std::string::npos) end = run.output.size();
    std::string name = run.output.substr(start, end - start);
    // Terse output escapes ":" and "\" with a backslash.
    std::string plain;
    for (size_t i = 0; i < name.size(); ++i) {
      // Drops the backslash and keeps the character after it: "Home\:1" becomes "Home:1". A
      // backslash at the very end is kept.
      if (name[i] == '\\' && i + 1 < name.size()) ++i;
      plain += name[i];
    }
    if (!plain.empty()) names.push_back(plain);
    start = end + 1;
  }
  return names;
}

bool NmcliDialer::IsConnected(const std::string& name) {
  const RunResult run = RunNmcli({"-t", "-f", "GENERAL.STATE", "connection", "show", "id", name});
  // "deactivated" contains "activated", so the second search is needed to rule it out.
  return run.status == 0 && run.output.find("activated") != std::string::npos &&
         run.output.find("deactivat") == std::string::npos;
}

DialOutcome NmcliDialer::Connect(const std::string& name, int limitSeconds) {
  {
    std::lock_guard lock(mutex_);
    aborted_ = false;
  }
  // The mutex is free while the program runs, or Abort could not get in until the dial was over.
  const RunResult run = RunProgram({"nmcli", "--wait", std::to_string(limitSeconds), "connection", "up", "id", name},
                                   [this](pid_t pid) {
                                     std::lock_guard lock(mutex_);
                                     running_ = pid;
                                     // Covers an Abort that came before the process id was known:
                                     // it found running_ at 0 and could only set the flag.
                                     if (aborted_) ::kill(pid, SIGKILL);
                                   });
  std::lock_guard lock(mutex_);
  running_ = 0;
  // Tested first because a killed child also has a nonzero status and would otherwise be reported
  // as an ordinary failure.
  if (aborted_) return {.connected = false, .error = "Timed out"};
  if (!run.started) return {.connected = false, .error = "Unable to start nmcli: " + run.output};
  if (run.status != 0) return {.connected = false, .error = run.output};
  return {.connected = true, .error = ""};
}

void NmcliDialer::Abort() {
  std::lock_guard lock(mutex_);
  aborted_ = true;
  if (running_ > 0) ::kill(running_, SIGKILL);
}

void NmcliDialer::HangUp(const std::string& name) { RunNmcli({"connection", "down", "id", name}); }

bool FakeDialer::IsConnected(const std::string& name) {
  std::lock_guard lock(mutex_);
  return std::find(connected.begin(), connected.end(), name) != connected.end();
}

DialOutcome FakeDialer::Connect(const std::string& name, int) {
  ++dials;
  // Runs before the lock is taken, so the callback may itself call Release or Abort.
  if (onConnect) onConnect();
  std::unique_lock lock(mutex_);
  // The flags are tested before sleeping, so a Release or Abort that came first isn't lost.
  // Neither flag is cleared, so both also hold for later calls.
  if (hold) changed_.wait(lock, [this] { return released_ || aborted_; });
  if (aborted_) return {.connected = false, .error = "Timed out"};
  if (outcome.connected) connected.push_back(name);
  return outcome;
}

void FakeDialer::Abort() {
  std::lock_guard lock(mutex_);
  aborted_ = true;
  changed_.notify_all();
}

void FakeDialer::Release() {
  std::lock_guard lock(mutex_);
  released_ = true;
  changed_.notify_all();
}

void FakeDialer::HangUp(const std::string& name) {
  ++hangUps;
  std::lock_guard lock(mutex_);
  // Removes every copy of the name, since each successful Connect adds one.
  connected.erase(std::remove(connected.begin(), connected.end(), name), connected.end());
}

}  // namespace vorlane
