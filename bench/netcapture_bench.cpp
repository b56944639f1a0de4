// MultipartParser fed 100-frame streams chunk by chunk, beside memmem finding every separator in
// the same bytes at once.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "netcapture/stream_parser.h"
#include "vorlane/motion.h"

namespace {

using vorlane::netcapture::MultipartParser;

constexpr int kFrames = 100;
const std::string kSeparator = "--myboundary\r\n";

// Gives kFrames + 1 separators: one opens the stream and one follows each image, so the last image
// is closed too. Successive image bytes differ by 131 modulo 256, so '-' (45) is followed by 176
// and "--" cannot occur inside an image; no false separator is found there.
std::string Stream(size_t imageSize) {
  std::string image(imageSize, '\0');
  for (size_t i = 0; i < imageSize; ++i) image[i] = static_cast<char>((i * 131 + 7) & 0xFF);
  std::string stream = kSeparator;
  for (int i = 0; i < kFrames; ++i) {
    stream += "Content-Type: image/jpeg\r\nContent-Length: " + std::to_string(imageSize) + "\r\n\r\n";
    stream += image + "\r\n" + kSeparator;
  }
  return stream;
}

void ParserOurs(benchmark::State& state) {
  const std::string stream = Stream(static_cast<size_t>(state.range(0)));
  const auto bytes = std::span(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
  const size_t chunk = static_cast<size_t>(state.range(1));
  for (auto _ : state) {
    // A new parser for each pass, so no state carries over from the stream before; building it is
    // part of the time measured.
    MultipartParser parser(&::StringSearch);
    size_t images = 0;
    for (size_t at = 0; at < bytes.size(); at += chunk) {
      parser.Feed(bytes.subspan(at, std::min(chunk, bytes.size() - at)), [&](auto) { ++images; });
    }
    if (images != kFrames) state.SkipWithError("images missing");
    benchmark::DoNotOptimize(images);
  }
  // Counts headers and separators as well as images, as the baseline does, so the two rates
  // compare.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stream.size()));
}

// Does not use the chunk argument: rows that differ only in chunk size do the same work, and are
// there so that each parser row has a partner of the same name.
void ParserBaseline(benchmark::State& state) {
  const std::string stream = Stream(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    size_t found = 0;
    const char* at = stream.data();
    const char* end = stream.data() + stream.size();
    while (const void* hit = memmem(at, static_cast<size_t>(end - at), kSeparator.data(), kSeparator.size())) {
      ++found;
      // Continues behind the hit, or the same separator would be found forever. After the last one
      // nothing is left to search and memmem returns null.
      at = static_cast<const char*>(hit) + kSeparator.size();
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stream.size()));
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int64_t image : {100'000, 1'000'000}) {
    for (int64_t chunk : {1460, 65536}) b->Args({image, chunk});
  }
}

}  // namespace

BENCHMARK(ParserOurs)->Name("MultipartParser/ours")->Apply(Sizes);
BENCHMARK(ParserBaseline)->Name("MultipartParser/baseline")->Apply(Sizes);
