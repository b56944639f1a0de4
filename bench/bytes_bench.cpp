/*
 * Times joining two byte arrays and copying out a slice, each beside plain memcpy code that builds
 * a result of the same size. Inputs are made before the loop, while each result is created inside
 * it, so its allocation is part of the time. Throughput counts the bytes of the result, which lets
 * the two sides be compared directly.
 */
#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/data/bytes.h"

namespace {
using vorlane::Bytes;

// Each input is half the size: 65536 gives two of 32768 bytes. Sizes must be even, or the joined
// result would be a byte shorter than the count reported.
void JoinBytesOurs(benchmark::State& state) {
  const Bytes half(static_cast<size_t>(state.range(0)) / 2, 7);
  for (auto _ : state) benchmark::DoNotOptimize(vorlane::JoinBytes(half, half));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void JoinBytesBaseline(benchmark::State& state) {
  const Bytes half(static_cast<size_t>(state.range(0)) / 2, 7);
  for (auto _ : state) {
    Bytes out(half.size() * 2);
    std::memcpy(out.data(), half.data(), half.size());
    std::memcpy(out.data() + half.size(), half.data(), half.size());
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void MidBytesOurs(benchmark::State& state) {
  const Bytes all(static_cast<size_t>(state.range(0)) + 16, 7);
  for (auto _ : state) {
    int32_t length = static_cast<int32_t>(state.range(0));
    benchmark::DoNotOptimize(vorlane::MidBytes(all, 16, length));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void MidBytesBaseline(benchmark::State& state) {
  // The 16 extra bytes leave room for the offset: a copy of the full length from byte 16 ends
  // exactly at the last byte.
  const Bytes all(static_cast<size_t>(state.range(0)) + 16, 7);
  for (auto _ : state) {
    Bytes out(static_cast<size_t>(state.range(0)));
    std::memcpy(out.data(), all.data() + 16, out.size());
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(JoinBytesOurs)->Name("JoinBytes/ours")->Arg(64 << 10)->Arg(4 << 20);
BENCHMARK(JoinBytesBaseline)->Name("JoinBytes/baseline")->Arg(64 << 10)->Arg(4 << 20);
BENCHMARK(MidBytesOurs)->Name("MidBytes/ours")->Arg(64 << 10)->Arg(4 << 20);
BENCHMARK(MidBytesBaseline)->Name("MidBytes/baseline")->Arg(64 << 10)->Arg(4 << 20);
