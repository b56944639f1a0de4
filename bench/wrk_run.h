// Running wrk against a loopback port and the process helpers around it, shared by the
// benchmark programs that pit a server of ours against a baseline.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/bytes.h"
#include "sockserver/web_server.h"

namespace vorlane::bench {

// "--duration SECONDS" and "--connections N"; nothing (after the usage line) for anything else.
struct WrkOptions {
  int seconds = 10;
  int connections = 50;
};
std::optional<WrkOptions> ParseWrkOptions(int argc, char** argv, const char* program);

struct Figures {
  // requests, rps, p50_us, p99_us, connect, read, write, status, timeout; wrk_cpu_us (wrk's CPU time
  // a request) and wrk_busy (the share of its core it used)
  std::map<std::string, double> values;
  bool ok = false;
};

// Entries of a folder such as /proc/self/task.
size_t CountEntries(const char* folder);
// Pins the calling thread (and the threads it starts later) to the core.
void PinToCore(int core);
// The cores the process may run on (as `taskset` left them), ascending.
std::vector<int> AllowedCores();
// Starts a program with its arguments; standard output goes to `output` when given.
pid_t Start(std::vector<std::string> argv, const std::optional<std::filesystem::path>& output = std::nullopt);
// The exit code, -1 when it did not exit normally; `usage` gets the program's CPU time and context
// switches when given.
int Wait(pid_t pid, rusage* usage = nullptr);
// User and system CPU seconds, and voluntary and involuntary context switches, of a usage.
double CpuSeconds(const rusage& usage);
double ContextSwitches(const rusage& usage);
// True once 127.0.0.1:port takes connections (about 5 s at most).
bool Answers(uint16_t port);
// A loopback port that was free a moment ago.
uint16_t FreePort();
// Runs wrk on its core against the path and reads the figures its done hook prints.
Figures RunWrk(const std::filesystem::path& folder, uint16_t port, const std::string& path, int wrkCore, int seconds,
               int connections);
// The same with one wrk thread on each of the cores.
Figures RunWrk(const std::filesystem::path& folder, uint16_t port, const std::string& path,
               const std::vector<int>& wrkCores, int seconds, int connections);
// A figure, 0 when wrk gave none.
double Value(const Figures& f, const char* key);
// The sum of wrk's error counts.
double Errors(const Figures& f);

// Answers every request of the server with the same bytes.
class FixedReply : public VLWebServerEvents {
 public:
  FixedReply(IVLWebServer& server, const std::string& reply) : server_(server), reply_(reply.begin(), reply.end()) {}
  void Request(const std::string&, int32_t socket) override { server_.SendByteData(socket, reply_); }

 private:
  IVLWebServer& server_;
  const Bytes reply_;
};

}  // namespace vorlane::bench
