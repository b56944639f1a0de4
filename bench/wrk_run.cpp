/*
 * Runs wrk as a child process against a loopback server and turns what it prints into named
 * numbers. RunWrk writes a Lua script into the caller's folder, launches wrk through Start, reaps
 * it with Wait and parses the output file into the map that Value and Errors read. The other
 * helpers prepare a run: they list and pin cores, find a port and wait for a server to take
 * connections. Runs that share a folder overwrite each other's done.lua and wrk.out, so they must
 * not overlap.
 */
#include "bench/wrk_run.h"

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <netinet/in.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/net/socket.h"

namespace vorlane::bench {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

size_t CountEntries(const char* folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
  return n;
}

void PinToCore(int core) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(core, &set);
  sched_setaffinity(0, sizeof set, &set);
}

std::vector<int> AllowedCores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  std::vector<int> cores;
  // Core 0 stands in when the mask can't be read, so callers get a list with at least one core.
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return {0};
  for (int core = 0; core < CPU_SETSIZE; ++core) {
    if (CPU_ISSET(core, &allowed)) cores.push_back(core);
  }
  return cores;
}

// Starts a program with its arguments; standard output goes to `output` when given.
pid_t Start(std::vector<std::string> argv, const std::optional<fs::path>& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output) posix_spawn_file_actions_addopen(&actions, 1, output->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> args;
  // The pointers lead into argv's own strings, which the by-value parameter keeps alive until the
  // spawn returns.
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawnp searches PATH and returns an error number; pid is unspecified after a failure,
  // hence the reset to -1.
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int Wait(pid_t pid, rusage* usage) {
  int status = 0;
  if (wait4(pid, &status, 0, usage) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double CpuSeconds(const rusage& usage) {
  // Microseconds are added before dividing and may pass a million: 1.7 s user and 0.6 s system
  // give 1 + 1300000 / 1e6 = 2.3.
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ContextSwitches(const rusage& usage) { return static_cast<double>(usage.ru_nvcsw + usage.ru_nivcsw); }

bool Answers(uint16_t port) {
  // A refused loopback connection comes back at once, so the sleeps set the pace: 500 tries of 10
  // ms.
  for (int i = 0; i < 500; ++i) {
    vorlane::Socket s;
    if (vorlane::ConnectTcp({htonl(INADDR_LOOPBACK), port}, vorlane::DeadlineAfter(1s), s) == 0) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

uint16_t FreePort() {
  vorlane::Socket s;
  vorlane::Endpoint at;
  vorlane::ListenTcp({htonl(INADDR_LOOPBACK), 0}, 1, s);
  vorlane::LocalEndpoint(s, at);
  return at.port;
}

Figures RunWrk(const fs::path& folder, uint16_t port, const std::string& path, int wrkCore, int seconds,
               int connections) {
  return RunWrk(folder, port, path, std::vector<int>{wrkCore}, seconds, connections);
}

// Runs wrk against the port and reads the figures its done hook prints.
Figures RunWrk(const fs::path& folder, uint16_t port, const std::string& path, const std::vector<int>& wrkCores,
               int seconds, int connections) {
  std::string cores;
  for (int core : wrkCores) cores += (cores.empty() ? "" : ",") + std::to_string(core);
  const fs::path script = folder / "done.lua";
  // The temporary stream closes at the end of the statement, so the script is complete on disk
  // before wrk starts. wrk counts the duration in microseconds, hence the division for rps.
  std::ofstream(script) << R"(done = function(summary, latency, requests)
  io.write(string.format("requests %d\nrps %f\np50_us %d\np99_us %d\nconnect %d\nread %d\nwrite %d\nstatus %d\ntimeout %d\n",
    summary.requests, summary.requests / (summary.duration / 1e6), latency:percentile(50), latency:percentile(99),
    summary.errors.connect, summary.errors.read, summary.errors.write, summary.errors.status, summary.errors.timeout))
end
)";
  const fs::path output = folder / "wrk.out";
  // taskset replaces itself with wrk in the same process, so this pid, its exit code and its CPU
  // usage are wrk's.
  const pid_t pid = Start({"taskset", "-c", cores, "wrk", "-t" + std::to_string(wrkCores.size()),
                           "-c" + std::to_string(connections),
                           "-d" + std::to_string(seconds) + "s", "--latency", "-s", script.string(),
                           "http://127.0.0.1:" + std::to_string(port) + path},
                          output);
  Figures figures;
  rusage usage{};
  if (pid < 0 || Wait(pid, &usage) != 0) return figures;
  std::ifstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    double value;
    // Keeps lines of exactly one word and one number: "requests 1200" passes, while "Running 10s
    // test" fails because text follows the 10.
    if (words >> key >> value && words.eof()) figures.values[key] = value;
  }
  figures.ok = figures.values.count("rps") > 0;
  // wrk's own CPU time a request: when it nears a full core, the client limits the figures.
  if (Value(figures, "requests") > 0) figures.values["wrk_cpu_us"] = CpuSeconds(usage) * 1e6 / Value(figures, "requests");
  // CPU time over the run's length and the cores: 15 CPU seconds in 10 s on two cores give 0.75.
  figures.values["wrk_busy"] = CpuSeconds(usage) / seconds / static_cast<double>(wrkCores.size());
  return figures;
}

double Value(const Figures& f, const char* key) {
  const auto found = f.values.find(key);
  return found == f.values.end() ? 0 : found->second;
}

double Errors(const Figures& f) {
  // A failed run has no figures and also sums to 0, so check ok first.
  double errors = 0;
  for (const char* key : {"connect", "read", "write", "timeout", "status"}) errors += Value(f, key);
  return errors;
}

std::optional<WrkOptions> ParseWrkOptions(int argc, char** argv, const char* program) {
  WrkOptions options;
  // Options come in pairs; a last one without its value falls through to the usage line. atoi
  // gives 0 for text that isn't a number, which max lifts to 1.
  for (int i = 1; i < argc; i += 2) {
    const std::string option = argv[i];
    if (i + 1 < argc && option == "--duration") {
      options.seconds = std::max(1, std::atoi(argv[i + 1]));
    } else if (i + 1 < argc && option == "--connections") {
      options.connections = std::max(1, std::atoi(argv[i + 1]));
    } else {
      std::fprintf(stderr, "usage: %s [--duration SECONDS] [--connections N]\n", program);
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace vorlane::bench
