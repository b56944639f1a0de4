// Outside programs run as test peers (mail and file servers, checkers): started with an argument
// list, never through a shell, and ended by their process id.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorlane::testpeers {

// The Debian Python, which sees Debian's modules (an earlier python3 on PATH may not).
inline constexpr const char* kSystemPython = "/usr/bin/python3";

// A file of the source tree ($VORLANE_TEST_SOURCE_DIR, set by the test runner).
std::string SourceFile(const std::string& relativePath);

// A loopback port that was free a moment ago.
uint16_t FreeLoopbackPort();

class PeerProcess {
 public:
  // Starts argv[0] (a path) with the rest as arguments; standard output and error are inherited.
  explicit PeerProcess(std::vector<std::string> argv);
  // Ends the process: SIGTERM, then SIGKILL when it has not ended within a few seconds.
  ~PeerProcess();
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  // Waits until 127.0.0.1:port takes connections; false when the process ended first or 10 s passed.
  bool WaitForPort(uint16_t port);

 private:
  bool Running();

  pid_t pid_ = -1;
  bool reaped_ = false;
};

// Runs the program to its end (killed after 10 s) and returns its standard output; nothing when
// it could not start or did not exit with 0.
std::optional<std::string> RunForOutput(const std::vector<std::string>& argv);

}  // namespace vorlane::testpeers
