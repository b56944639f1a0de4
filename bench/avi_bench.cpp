// AVI frame writes at 640 x 480: Motion JPEG beside a bare tjCompress2 of the same frame, and
// uncompressed beside a plain write of the same bytes. Times are per frame, in milliseconds.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "avi/avi_writer.h"
#include "avi/compressor_options_text.h"
#include "avi/tests/frames.h"

namespace {

using namespace vorlane;

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
// Files start again at this size, so a long run stays small on disk.
constexpr uint64_t kFileSize = 64 << 20;

// An unset or empty TMPDIR falls back to /tmp. The process id keeps parallel runs apart: process
// 42 gets /tmp/vorlane-bench-42-frames.avi.
std::string BenchFile(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/vorlane-bench-" + std::to_string(::getpid()) + "-" + name;
}

void WriteFrames(benchmark::State& state, const char* codec) {
  const DIBSection frame = testing::SceneSection(kWidth, kHeight, 1);
  const std::string path = BenchFile("frames.avi");
  AVIWriter writer;
  writer.SetCompressorOptions(CompressorOptionsText::Format({codec, 0, 7500, 0, {}}));
  writer.SetFileSizeLimit(kFileSize);
  // SkipWithError does not leave the function. It makes the loop below run no iterations, and the
  // closing and unlinking at the end still take place.
  if (writer.InitialiseAVI(path, kWidth, kHeight, 5, 1) != 0) state.SkipWithError(writer.LastError().c_str());
  for (auto _ : state) {
    int16_t result = writer.WriteBMPFromPtr(frame);
    // On result 18 the file is opened again with the clock stopped and the same frame is written
    // once more, so the iteration still ends with one frame written. The first attempt stays in
    // the measured time, and a second failure ends the run.
    if (result == 18) {
      state.PauseTiming();
      writer.InitialiseAVI(path, kWidth, kHeight, 5, 1);
      state.ResumeTiming();
      result = writer.WriteBMPFromPtr(frame);
    }
    if (result != 0) {
      state.SkipWithError(writer.LastError().c_str());
      break;
    }
  }
  writer.CloseAVI();
  ::unlink(path.c_str());
}

void MjpgOurs(benchmark::State& state) { WriteFrames(state, "MJPG"); }
void DibOurs(benchmark::State& state) { WriteFrames(state, "DIB "); }

void MjpgBaseline(benchmark::State& state) {
  const DIBSection frame = testing::SceneSection(kWidth, kHeight, 1);
  tjhandle compressor = tjInitCompress();
  // This is the largest size such a JPEG can take. TJFLAG_NOREALLOC needs it, because the library
  // may then not enlarge the buffer.
  unsigned long capacity = tjBufSize(kWidth, kHeight, TJSAMP_420);
  auto* buffer = tjAlloc(static_cast<int>(capacity));
  for (auto _ : state) {
    // The size goes in as the capacity and comes out as the compressed length, so it is set again
    // for each frame.
    unsigned long size = capacity;
    // The section keeps its rows bottom-up in BGR order, hence the flag and the pixel format.
    // Nothing is written to disk on this side.
    if (tjCompress2(compressor, frame.PointerToBits(), kWidth, frame.BytesPerScanLine(), kHeight, TJPF_BGR, &buffer,
                    &size, TJSAMP_420, 75, TJFLAG_BOTTOMUP | TJFLAG_NOREALLOC) != 0) {
      state.SkipWithError(tjGetErrorStr2(compressor));
      break;
    }
    benchmark::DoNotOptimize(size);
  }
  tjFree(buffer);
  tjDestroy(compressor);
}

void DibBaseline(benchmark::State& state) {
  const DIBSection frame = testing::SceneSection(kWidth, kHeight, 1);
  const std::string path = BenchFile("plain.bin");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  uint64_t offset = 0;
  for (auto _ : state) {
    const auto bits = frame.Bits();
    // A short write counts as a failure too, since the offset below advances by the whole frame.
    if (::pwrite(fd, bits.data(), bits.size(), static_cast<off_t>(offset)) != static_cast<ssize_t>(bits.size())) {
      state.SkipWithError("write failed");
      break;
    }
    offset += bits.size();
    // The test looks one frame ahead, so the file never passes the limit. At 921600 bytes a frame,
    // 72 frames fit into 64 MiB and the restart follows the 72nd.
    if (offset + bits.size() > kFileSize) {  // start again, as the writer does
      state.PauseTiming();
      // Emptying the file makes the next round extend it again instead of overwriting blocks that
      // already exist.
      if (::ftruncate(fd, 0) != 0) state.SkipWithError("truncate failed");
      offset = 0;
      state.ResumeTiming();
    }
  }
  ::close(fd);
  ::unlink(path.c_str());
}

}  // namespace

BENCHMARK(MjpgOurs)->Name("AviWriteBMP640x480MJPG/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(MjpgBaseline)->Name("AviWriteBMP640x480MJPG/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(DibOurs)->Name("AviWriteBMP640x480DIB/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(DibBaseline)->Name("AviWriteBMP640x480DIB/baseline")->Unit(benchmark::kMillisecond);
