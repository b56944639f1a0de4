// Console reporter that, after the usual table, prints each ours/baseline pair with its ratio.
// With --benchmark_repetitions the pair is the two medians (best read with
// --benchmark_enable_random_interleaving=true on a busy machine).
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
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred) continue;
      const std::string name = run.run_name.str();
      for (const char* side : {"/ours", "/baseline"}) {
        const auto at = name.find(side);
        if (at == std::string::npos) continue;
        const std::string key = name.substr(0, at) + name.substr(at + std::string(side).size());
        Side& entry = std::string(side) == "/ours" ? pairs_[key].ours : pairs_[key].baseline;
        if (median || !entry.median) {
          entry.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
          entry.unit = run.time_unit;
        }
        entry.median = entry.median || median;
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    if (pairs_.empty()) return;
    std::printf("\n%-48s %14s %14s %8s\n", "case (real time)", "ours", "baseline", "ratio");
    for (const auto& [key, pair] : pairs_) {
      if (pair.ours.seconds <= 0 || pair.baseline.seconds <= 0) continue;
      // Both sides in the unit of ours.
      const double multiplier = benchmark::GetTimeUnitMultiplier(pair.ours.unit);
      const char* unit = benchmark::GetTimeUnitString(pair.ours.unit);
      std::printf("%-48s %11.1f %-2s %11.1f %-2s %8.2f\n", key.c_str(), pair.ours.seconds * multiplier, unit,
                  pair.baseline.seconds * multiplier, unit, pair.ours.seconds / pair.baseline.seconds);
    }
  }

 private:
  struct Side {
    double seconds = 0;
    benchmark::TimeUnit unit = benchmark::kNanosecond;
    bool median = false;  // a median of repetitions, which no single repetition replaces
  };
  struct Pair {
    Side ours;
    Side baseline;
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
