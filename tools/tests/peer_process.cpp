/*
 * Starts outside programs with posix_spawn and follows them by process id. A PeerProcess stands
 * for one program until its destructor ends it, while RunForOutput starts one, drains its standard
 * output through a pipe and then judges its exit status. Both rely on WaitForExit, which polls a
 * process handle so that the wait can have a limit. Once a process is reaped, the system may give
 * its id to another one, so reaped_ stops later signals and waits.
 */
#include "tools/tests/peer_process.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "platform/net/socket.h"
#include "platform/files/unique_fd.h"

extern char** environ;

namespace vorlane::testpeers {

namespace {

using namespace std::chrono_literals;

constexpr auto kStartLimit = 10s;

std::vector<char*> Arguments(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  // The pointers refer to the strings inside argv, so argv must outlive them; Spawn uses them
  // within its own call.
  for (const std::string& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

pid_t Spawn(const std::vector<std::string>& argv, const posix_spawn_file_actions_t* actions) {
  // argv[0] is read below, so an empty list has to stop here. It gives the same -1 as a failed
  // start.
  if (argv.empty()) return -1;
  pid_t pid = -1;
  std::vector<char*> arguments = Arguments(argv);
  if (::posix_spawn(&pid, argv[0].c_str(), actions, nullptr, arguments.data(), environ) != 0) return -1;
  return pid;
}

// Waits for the process to end, at most `limit`; true when it was reaped.
bool WaitForExit(pid_t pid, std::chrono::milliseconds limit, int* status = nullptr) {
  UniqueFd handle(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  // The handle becomes readable when the process ends, so the poll carries the limit and the
  // waitpid after it returns at once.
  if (handle.Valid()) {
    pollfd p{handle.Get(), POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(limit.count())) <= 0) return false;
  }
  int ignored = 0;
  return ::waitpid(pid, status != nullptr ? status : &ignored, 0) == pid;
}

}  // namespace

std::string SourceFile(const std::string& relativePath) {
  const char* root = std::getenv("VORLANE_TEST_SOURCE_DIR");
  return std::string(root != nullptr ? root : ".") + "/" + relativePath;
}

uint16_t FreeLoopbackPort() {
  Socket probe;
  // Port 0 lets the system choose, and LocalEndpoint then reads the chosen number back into `at`.
  Endpoint at{htonl(INADDR_LOOPBACK), 0};
  if (ListenTcp(at, 1, probe) != 0 || LocalEndpoint(probe, at) != 0) return 0;
  return at.port;
}

PeerProcess::PeerProcess(std::vector<std::string> argv) { pid_ = Spawn(argv, nullptr); }

PeerProcess::~PeerProcess() {
  if (pid_ <= 0 || reaped_) return;
  ::kill(pid_, SIGTERM);
  if (!WaitForExit(pid_, 5000ms)) {
    ::kill(pid_, SIGKILL);
    WaitForExit(pid_, 5000ms);
  }
}

bool PeerProcess::Running() {
  if (pid_ <= 0 || reaped_) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) reaped_ = true;
  return !reaped_;
}

bool PeerProcess::WaitForPort(uint16_t port) {
  const auto start = std::chrono::steady_clock::now();
  while (Running() && std::chrono::steady_clock::now() - start < kStartLimit) {
    Socket probe;
    // The probe is a real connection that is dropped on return, so the peer sees a client that
    // connects and sends nothing.
    if (ConnectTcp({htonl(INADDR_LOOPBACK), port}, DeadlineAfter(1s), probe) == 0) return true;
    // Refused at once while the peer starts: pace the next try on the process handle.
    UniqueFd handle(static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0)));
    pollfd p{handle.Get(), POLLIN, 0};
    ::poll(&p, 1, 20);
  }
  return false;
}

std::optional<std::string> RunForOutput(const std::vector<std::string>& argv) {
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
  UniqueFd readEnd(pipeEnds[0]), writeEnd(pipeEnds[1]);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), STDOUT_FILENO);
  const pid_t pid = Spawn(argv, &actions);
  ::posix_spawn_file_actions_destroy(&actions);
  // The read below reports the end only when no write end is open, so the parent must drop its own
  // copy first.
  writeEnd.Reset();
  if (pid <= 0) return std::nullopt;
  std::string output;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    // The limit covers the whole run, so a program that keeps printing cannot extend it.
    const auto left = kStartLimit - (std::chrono::steady_clock::now() - start);
    pollfd p{readEnd.Get(), POLLIN, 0};
    // Rounding up keeps a rest of 0.4 ms from becoming a poll of 0 ms, which would end the run
    // early.
    if (left <= 0s || ::poll(&p, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count())) <= 0) {
      ::kill(pid, SIGKILL);
      break;
    }
    char buffer[4096];
    const ssize_t n = ::read(readEnd.Get(), buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<size_t>(n));
  }
  int status = 0;
  // A killed program did not exit normally, so its partial output is dropped here.
  if (!WaitForExit(pid, 5000ms, &status) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

}  // namespace vorlane::testpeers
