// Motion and FlipImage on DIB frames (24-bit, bottom-up, rows padded to 4 bytes) beside the plain
// memory costs of the same frames: summing their bytes and copying them. Each row rotates through
// enough distinct frames (4x the last-level cache) that every iteration reads memory, not cache.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "vorlane/motion.h"

namespace {

struct FrameSize {
  int32_t width;
  int32_t height;
  std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

// Row names, shared by the registration and the summary.
std::string PlainReadName(const FrameSize& size) { return "PlainRead/" + size.Name(); }
std::string MemcpyName(const FrameSize& size) { return "Memcpy/" + size.Name(); }
std::string MotionName(const FrameSize& size, int32_t percent) {
  return "Motion/" + size.Name() + "/change:" + std::to_string(percent) + "%";
}
std::string FlipName(const FrameSize& size, int mode) {
  return "FlipImage/" + size.Name() + "/mode:" + std::to_string(mode);
}

constexpr FrameSize kSizes[] = {{640, 480}, {1920, 1080}, {3840, 2160}};
constexpr int32_t kChangePercents[] = {0, 5, 50};
constexpr int32_t kBlock = 4;

size_t LastLevelCacheBytes() {
  const long l3 = sysconf(_SC_LEVEL3_CACHE_SIZE);
  return l3 > 0 ? static_cast<size_t>(l3) : size_t{32} << 20;
}

// What the frames of the pool must hold: anything, or a sequence with a set rate of change.
struct Content {
  enum Kind { Any, Changing } kind;
  int32_t percent;
  bool operator==(const Content&) const = default;
};

// An even number of DIB frames of one size, in one allocation kept for every size.
class FramePool {
 public:
  void Resize(FrameSize size) {
    if (prepared_ && size.width == size_.width && size.height == size_.height) return;
    size_ = size;
    stride_ = (size.width * 3 + 3) & ~3;
    frameBytes_ = static_cast<size_t>(stride_) * size.height;
    count_ = (4 * LastLevelCacheBytes() + frameBytes_ - 1) / frameBytes_;
    count_ += count_ % 2;
    if (storage_.size() < count_ * frameBytes_) storage_.resize(count_ * frameBytes_);
    prepared_ = false;
  }

  FrameSize Size() const { return size_; }
  size_t Count() const { return count_; }
  size_t FrameBytes() const { return frameBytes_; }
  uint8_t* Frame(size_t i) { return storage_.data() + (i % count_) * frameBytes_; }
  MotionFrame Descriptor(size_t i) {
    return MotionFrame{Frame(i), frameBytes_, size_.width, size_.height, stride_, 3, 1};
  }

  void Prepare(Content content) {
    if (prepared_ && (content.kind == Content::Any || content == content_)) return;
    content.kind == Content::Any ? FillRandom() : FillChanging(content.percent);
    content_ = content;
    prepared_ = true;
  }

 private:
  void FillRandom() {
    uint64_t state = 0x9E3779B97F4A7C15ULL;
    for (size_t i = 0; i + 8 <= count_ * frameBytes_; i += 8) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      std::memcpy(&storage_[i], &state, 8);
    }
  }

  // Consecutive frames (the last and the first too) differ in `percent` of the 4 x 4 blocks, whose
  // green top bit flips. Change sets repeat after half the frames, so every block flips an even
  // number of times around the loop.
  void FillChanging(int32_t percent) {
    std::mt19937 random(static_cast<uint32_t>(percent) + 2);
    std::vector<uint8_t> base(frameBytes_);
    for (auto& byte : base) byte = static_cast<uint8_t>(random() & 0x7F);
    std::memcpy(Frame(0), base.data(), frameBytes_);
    const int32_t cols = size_.width / kBlock;
    const int32_t rows = size_.height / kBlock;
    std::vector<std::vector<int32_t>> changeSets(count_ / 2);
    for (auto& set : changeSets) {
      for (int32_t block = 0; block < cols * rows; ++block) {
        if (static_cast<int32_t>(random() % 100) < percent) set.push_back(block);
      }
    }
    for (size_t i = 1; i < count_; ++i) {
      std::memcpy(Frame(i), Frame(i - 1), frameBytes_);
      for (const int32_t block : changeSets[i % changeSets.size()]) FlipBlock(Frame(i), block % cols, block / cols);
    }
  }

  void FlipBlock(uint8_t* frame, int32_t col, int32_t row) {
    for (int32_t y = row * kBlock; y < (row + 1) * kBlock; ++y) {
      uint8_t* line = frame + static_cast<size_t>(size_.height - 1 - y) * stride_;
      for (int32_t x = col * kBlock; x < (col + 1) * kBlock; ++x) line[x * 3 + 1] ^= 0x80;
    }
  }

  FrameSize size_{0, 0};
  int32_t stride_ = 0;
  size_t frameBytes_ = 0;
  size_t count_ = 0;
  std::vector<uint8_t> storage_;
  Content content_{Content::Any, 0};
  bool prepared_ = false;
};

// One pool for all rows, which are registered size by size.
FramePool& PoolFor(FrameSize size, Content content) {
  static FramePool pool;
  pool.Resize(size);
  pool.Prepare(content);
  return pool;
}

void Finish(benchmark::State& state, const FramePool& pool) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pool.FrameBytes()));
  state.counters["frames"] = static_cast<double>(pool.Count());
}

void PlainRead(benchmark::State& state, FrameSize size) {
  FramePool& pool = PoolFor(size, {Content::Any, 0});
  const size_t words = pool.FrameBytes() / 8;
  size_t i = 0;
  for (auto _ : state) {
    const uint8_t* frame = pool.Frame(i++);
    uint64_t sum = 0;
    for (size_t w = 0; w < words; ++w) {
      uint64_t word;
      std::memcpy(&word, frame + w * 8, 8);
      sum += word;
    }
    benchmark::DoNotOptimize(sum);
  }
  Finish(state, pool);
}

void Memcpy(benchmark::State& state, FrameSize size) {
  FramePool& pool = PoolFor(size, {Content::Any, 0});
  size_t i = 0;
  for (auto _ : state) {
    std::memcpy(pool.Frame(i + 1), pool.Frame(i), pool.FrameBytes());
    benchmark::ClobberMemory();
    ++i;
  }
  Finish(state, pool);
}

void MotionRow(benchmark::State& state, FrameSize size, int32_t percent) {
  FramePool& pool = PoolFor(size, {Content::Changing, percent});
  int32_t cols = 0;
  int32_t rows = 0;
  MotionGrid(size.width, size.height, kBlock, kBlock, &cols, &rows);
  const size_t positions = static_cast<size_t>(cols) * static_cast<size_t>(rows);
  std::vector<uint8_t> previous(positions * kBlock * kBlock);
  std::vector<uint32_t> counters(positions);
  int32_t checked = 0;
  int64_t moving = 0;
  const auto analyse = [&](size_t i) {
    const MotionFrame frame = pool.Descriptor(i);
    int32_t threshold = 10;
    int64_t sumX = 0;
    int64_t sumY = 0;
    return Motion(&frame, kBlock, kBlock, &threshold, 0x0000FF, 1, &checked, &sumX, &sumY, nullptr, 0,
                  previous.data(), previous.size(), counters.data(), counters.size());
  };
  analyse(pool.Count() - 1);  // the frame before the first
  size_t i = 0;
  for (auto _ : state) moving += analyse(i++);
  Finish(state, pool);
  state.counters["moving%"] = 100.0 * static_cast<double>(moving) /
                              (static_cast<double>(state.iterations()) * std::max<int32_t>(checked, 1));
}

void FlipRow(benchmark::State& state, FrameSize size, int16_t mode) {
  FramePool& pool = PoolFor(size, {Content::Any, 0});
  size_t i = 0;
  for (auto _ : state) {
    FlipImage(pool.Frame(i++), pool.FrameBytes(), static_cast<int16_t>(size.width), static_cast<int16_t>(size.height),
              mode);
    benchmark::ClobberMemory();
  }
  Finish(state, pool);
}

// The usual table, then each Motion row beside the plain read and each FlipImage row beside memcpy
// of the same frames.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // With --benchmark_repetitions the fastest repetition counts, which is the least disturbed one.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Iteration && run.repetitions <= 1) {
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
      } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-34s %12s %12s %8s  %s\n", "case (real time, us)", "ours", "baseline", "ratio", "goal");
    for (const FrameSize& size : kSizes) {
      for (const int32_t percent : kChangePercents)
        Pair(MotionName(size, percent), PlainReadName(size), percent >= 50 ? "<= 1.4" : "<= 1.15");
    }
    for (const FrameSize& size : kSizes) {
      for (int mode = 1; mode <= 3; ++mode) Pair(FlipName(size, mode), MemcpyName(size), "<= 2");
    }
  }

 private:
  // A row beside its baseline (the plain read or memcpy of the same frames).
  void Pair(const std::string& row, const std::string& baseline, const char* goal) {
    const auto ours = times_.find(row);
    const auto base = times_.find(baseline);
    if (ours == times_.end() || base == times_.end() || base->second <= 0) return;
    std::printf("%-34s %12.1f %12.1f %8.2f  %s\n", row.c_str(), ours->second, base->second, ours->second / base->second,
                goal);
  }

  std::map<std::string, double> times_;
};

double Fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

void RegisterRows() {
  const auto row = [](benchmark::internal::Benchmark* benchmark) {
    benchmark->UseRealTime()->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
  };
  for (const FrameSize& size : kSizes) {
    row(benchmark::RegisterBenchmark(PlainReadName(size).c_str(), PlainRead, size));
    row(benchmark::RegisterBenchmark(MemcpyName(size).c_str(), Memcpy, size));
    for (const int32_t percent : kChangePercents) {
      row(benchmark::RegisterBenchmark(MotionName(size, percent).c_str(), MotionRow, size, percent));
    }
    for (int16_t mode = 1; mode <= 3; ++mode) {
      row(benchmark::RegisterBenchmark(FlipName(size, mode).c_str(), FlipRow, size, mode));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
#if !defined(__OPTIMIZE__)
  std::fprintf(stderr, "bench_motion: built without optimisation; configure with -DCMAKE_BUILD_TYPE=Release\n");
  return 1;
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RegisterRows();
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
