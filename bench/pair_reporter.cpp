// Console reporter that, after the usual table, prints each ours/baseline pair with its ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

class PairReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const std::string name = run.benchmark_name();
      for (const char* side : {"/ours", "/baseline"}) {
        const auto at = name.find(side);
        if (at == std::string::npos) continue;
        const std::string key = name.substr(0, at) + name.substr(at + std::string(side).size());
        auto& pair = pairs_[key];
        (std::string(side) == "/ours" ? pair.ours : pair.baseline) = run.GetAdjustedRealTime();
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    if (pairs_.empty()) return;
    std::printf("\n%-48s %14s %14s %8s\n", "case (real time)", "ours", "baseline", "ratio");
    for (const auto& [key, pair] : pairs_) {
      if (pair.ours <= 0 || pair.baseline <= 0) continue;
      std::printf("%-48s %14.1f %14.1f %8.2f\n", key.c_str(), pair.ours, pair.baseline, pair.ours / pair.baseline);
    }
  }

 private:
  struct Pair {
    double ours = 0;
    double baseline = 0;
  };
  std::map<std::string, Pair> pairs_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PairReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
