// Socket web server against nginx: each serves one fixed body to wrk (HTTP/1.0 replies, the
// connection closed after each), the server on one core and wrk on another: the first two cores
// the process may use. The two take turns for a number of rounds (the first in each round
// alternates), so that a drift of the machine falls on both. Prints the medians of requests/s,
// latency percentiles, the server's CPU time and context switches per request, wrk's CPU time per
// request and how busy its core was (near 1, wrk limits both servers), every error count and each
// round's ratio, then checks that the socket server, once its connections are gone, holds as many
// threads and descriptors as before.
// Exits non-zero on any error, non-2xx reply or leak of ours, never on speed.
//
// With --wrk-cores N wrk runs N threads on the N cores after the server's, so that the server's
// core, not wrk's, limits the figures.
//
//   sockserver_vs_nginx [--duration SECONDS] [--connections N] [--rounds N] [--wrk-cores N]
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <netinet/in.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/wrk_run.h"
#include "platform/net/socket.h"
#include "sockserver/vl_web_server.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace vorlane::bench;

std::string Reply(const std::string& body) {
  return "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

// The server's CPU time and context switches per request answered.
void PerRequest(Figures& figures, double cpuSeconds, double switches) {
  const double requests = Value(figures, "requests");
  if (requests <= 0) return;
  figures.values["cpu_us"] = cpuSeconds * 1e6 / requests;
  figures.values["switches"] = switches / requests;
}

struct OursResult {
  Figures figures;
  bool leaked = true;
  std::string leakText;
};

OursResult RunOurs(const fs::path& folder, const std::string& body, const std::vector<int>& wrkCores, int seconds, int connections) {
  OursResult result;
  const size_t threadsBefore = CountEntries("/proc/self/task");
  const size_t descriptorsBefore = CountEntries("/proc/self/fd");
  {
    vorlane::VLWebServer server;
    server.Advise(std::make_shared<FixedReply>(server, Reply(body)));
    server.Listen("127.0.0.1", 0);
    if (server.LastError() != 0) return result;
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);  // the server's threads; wrk is a child of its own
    result.figures = RunWrk(folder, server.ListeningPort(), "/body", wrkCores, seconds, connections);
    getrusage(RUSAGE_SELF, &after);
    PerRequest(result.figures, CpuSeconds(after) - CpuSeconds(before), ContextSwitches(after) - ContextSwitches(before));
    server.Disconnect();
    // The server itself keeps its control thread, its wake-up descriptor, its set of lingering
    // sockets, the set its threads wait on with the descriptor that stops them, and the descriptor
    // that tells its threads the clock moved; idle connection threads end after their idle time.
    auto settled = [&] {
      return server.Connections() == 0 && CountEntries("/proc/self/task") == threadsBefore + 1 &&
             CountEntries("/proc/self/fd") == descriptorsBefore + 5;
    };
    for (int i = 0; i < 1000 && !settled(); ++i) std::this_thread::sleep_for(10ms);
    const size_t threads = CountEntries("/proc/self/task");
    const size_t descriptors = CountEntries("/proc/self/fd");
    result.leaked = !settled();
    result.leakText = "connections " + std::to_string(server.Connections()) + ", threads " +
                      std::to_string(threadsBefore) + " -> " + std::to_string(threads) + ", descriptors " +
                      std::to_string(descriptorsBefore) + " -> " + std::to_string(descriptors);
  }
  return result;
}

Figures RunNginx(const fs::path& folder, const std::string& body, int serverCore, const std::vector<int>& wrkCores, int seconds,
                 int connections) {
  const uint16_t port = FreePort();
  fs::create_directories(folder / "www");
  fs::create_directories(folder / "temp");
  std::ofstream(folder / "www" / "body", std::ios::binary) << body;
  const std::string f = folder.string();
  std::ofstream(folder / "nginx.conf") << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
                                       << "pid " << f << "/nginx.pid;\nerror_log " << f << "/error.log;\n"
                                       << "events { worker_connections 1024; }\n"
                                       << "http {\n  access_log off;\n  keepalive_timeout 0;\n"
                                       << "  default_type application/octet-stream;\n"
                                       << "  client_body_temp_path " << f << "/temp/body;\n"
                                       << "  proxy_temp_path " << f << "/temp/proxy;\n"
                                       << "  fastcgi_temp_path " << f << "/temp/fastcgi;\n"
                                       << "  uwsgi_temp_path " << f << "/temp/uwsgi;\n"
                                       << "  scgi_temp_path " << f << "/temp/scgi;\n"
                                       << "  server { listen 127.0.0.1:" << port << "; root " << f << "/www; }\n}\n";
  const pid_t nginx = Start({"taskset", "-c", std::to_string(serverCore), "nginx", "-p", f, "-e", f + "/error.log",
                             "-c", f + "/nginx.conf"});
  Figures figures;
  if (nginx < 0) return figures;
  if (Answers(port)) figures = RunWrk(folder, port, "/body", wrkCores, seconds, connections);
  kill(nginx, SIGQUIT);
  rusage usage{};
  Wait(nginx, &usage);
  PerRequest(figures, CpuSeconds(usage), ContextSwitches(usage));
  return figures;
}

// Each figure's median over the rounds; error counts are summed.
Figures Summary(const std::vector<Figures>& rounds) {
  Figures summary;
  summary.ok = !rounds.empty();
  std::map<std::string, std::vector<double>> all;
  for (const Figures& round : rounds) {
    summary.ok = summary.ok && round.ok;
    for (const auto& [key, value] : round.values) all[key].push_back(value);
  }
  const std::vector<std::string> errors = {"connect", "read", "write", "timeout", "status"};
  for (auto& [key, values] : all) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const bool isError = std::find(errors.begin(), errors.end(), key) != errors.end();
    summary.values[key] = isError ? std::accumulate(values.begin(), values.end(), 0.0)
                                  : (n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
  }
  return summary;
}

// The number after `option`, taken out of the arguments; `otherwise` when not given.
int TakeOption(int& argc, char** argv, const char* option, int otherwise) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) != option) continue;
    const int value = std::max(1, std::atoi(argv[i + 1]));
    for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
    argc -= 2;
    return value;
  }
  return otherwise;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = TakeOption(argc, argv, "--rounds", 3);
  const int wrkThreads = TakeOption(argc, argv, "--wrk-cores", 1);
  const std::optional<WrkOptions> options = ParseWrkOptions(argc, argv, "sockserver_vs_nginx");
  if (!options) return 2;
  const int seconds = options->seconds;
  const int connections = options->connections;
  // The first cores the process may use (`taskset -c 6,7` picks them): the server's, then wrk's.
  const std::vector<int> cores = AllowedCores();
  const int serverCore = cores.front();
  std::vector<int> wrkCores;
  for (size_t i = 1; i < cores.size() && wrkCores.size() < static_cast<size_t>(wrkThreads); ++i) {
    wrkCores.push_back(cores[i]);
  }
  if (wrkCores.empty()) wrkCores.push_back(serverCore);
  PinToCore(serverCore);  // our server's threads inherit the main thread's core

  std::string pattern = (fs::temp_directory_path() / "sockserver-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path folder = pattern;

  bool failed = false;
  for (size_t size : {size_t{1} << 10, size_t{40} << 10}) {
    std::string body(size, '\0');
    for (size_t i = 0; i < size; ++i) body[i] = static_cast<char>('a' + i % 26);
    std::vector<Figures> oursRounds, nginxRounds;
    OursResult ours;
    bool leaked = false;
    for (int round = 0; round < rounds; ++round) {
      auto runNginx = [&] {
        nginxRounds.push_back(RunNginx(folder / ("nginx-" + std::to_string(size) + "-" + std::to_string(round)), body,
                                       serverCore, wrkCores, seconds, connections));
      };
      if (round % 2 == 1) runNginx();
      ours = RunOurs(folder, body, wrkCores, seconds, connections);
      leaked = leaked || ours.leaked;
      oursRounds.push_back(ours.figures);
      if (round % 2 == 0) runNginx();
    }
    ours.figures = Summary(oursRounds);
    ours.leaked = leaked;
    const Figures nginx = Summary(nginxRounds);
    std::printf("== body %zu KiB, %d connections, %d s, median of %d rounds, wrk on %zu core(s)\n", size >> 10,
                connections, seconds, rounds, wrkCores.size());
    std::printf("%-22s %14s %14s %10s\n", "", "sockserver", "nginx", "ratio");
    if (!ours.figures.ok) std::printf("sockserver: wrk gave no figures\n");
    if (!nginx.ok) std::printf("nginx: wrk gave no figures (is nginx installed?)\n");
    const double ratio = Value(nginx, "rps") > 0 ? Value(ours.figures, "rps") / Value(nginx, "rps") : 0;
    std::printf("%-22s %14.0f %14.0f %10.2f\n", "requests/s", Value(ours.figures, "rps"), Value(nginx, "rps"), ratio);
    std::printf("%-22s %14.3f %14.3f\n", "p50 ms", Value(ours.figures, "p50_us") / 1000, Value(nginx, "p50_us") / 1000);
    std::printf("%-22s %14.3f %14.3f %10.2f\n", "p99 ms", Value(ours.figures, "p99_us") / 1000,
                Value(nginx, "p99_us") / 1000,
                Value(nginx, "p99_us") > 0 ? Value(ours.figures, "p99_us") / Value(nginx, "p99_us") : 0);
    std::printf("%-22s %14.1f %14.1f %10.2f\n", "server CPU us/request", Value(ours.figures, "cpu_us"),
                Value(nginx, "cpu_us"), Value(nginx, "cpu_us") > 0 ? Value(ours.figures, "cpu_us") / Value(nginx, "cpu_us") : 0);
    std::printf("%-22s %14.2f %14.2f\n", "switches/request", Value(ours.figures, "switches"), Value(nginx, "switches"));
    std::printf("%-22s %14.1f %14.1f\n", "wrk CPU us/request", Value(ours.figures, "wrk_cpu_us"),
                Value(nginx, "wrk_cpu_us"));
    std::printf("%-22s %14.2f %14.2f\n", "wrk cores busy", Value(ours.figures, "wrk_busy"), Value(nginx, "wrk_busy"));
    for (const char* key : {"connect", "read", "write", "timeout", "status"}) {
      const std::string label = std::string(key == std::string("status") ? "non-2xx" : key) + " errors";
      std::printf("%-22s %14.0f %14.0f\n", label.c_str(), Value(ours.figures, key), Value(nginx, key));
    }
    // The ratio of each round's pair, run back to back, and their median.
    std::printf("%-22s", "requests/s by round");
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
      const double nginxRps = Value(nginxRounds[static_cast<size_t>(round)], "rps");
      ratios.push_back(nginxRps > 0 ? Value(oursRounds[static_cast<size_t>(round)], "rps") / nginxRps : 0);
      std::printf(" %.2f", ratios.back());
    }
    std::sort(ratios.begin(), ratios.end());
    const size_t n = ratios.size();
    std::printf("  (median %.2f)", n % 2 == 1 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2);
    std::printf("\n%-22s %s%s\n", "after the last run", ours.leakText.c_str(), ours.leaked ? "  LEAK" : "");
    failed = failed || !ours.figures.ok || Errors(ours.figures) > 0 || ours.leaked;
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  std::printf(failed ? "sockserver_vs_nginx: FAILED (errors or leaks of the socket server)\n"
                     : "sockserver_vs_nginx: ok\n");
  return failed ? 1 : 0;
}
