// The JPEG helpers beside TurboJPEG called directly (handles and buffers reused, quality 75,
// 4:2:0), and the picture copies beside memcpy of the same bytes, on camera-like frames.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <QImage>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "imaging/dib_section.h"
#include "imaging/intel_jpeg_library.h"

namespace {

using vorlane::Bytes;
using vorlane::DIBSection;

// Also sets the quality of the JPEG that both decoders read, so changing it moves the decode
// figures as well as the encode ones.
constexpr int kQuality = 75;

// A smooth lit scene with a few solid shapes and sensor noise.
void PaintScene(DIBSection& dib) {
  const int w = dib.Width(), h = dib.Height();
  // The fixed seed gives the same noise for a given size on each run, so the JPEG input stays
  // comparable between runs.
  std::mt19937 random(42);
  std::normal_distribution<double> noise(0.0, 3.0);
  // Shapes scale with the frame. At 640 x 480 the lamp is a circle of radius 72 around (448, 192),
  // and the door covers x 81 to 212 and y 241 to 431.
  auto inShape = [&](int x, int y) {
    const double dx = x - w * 0.7, dy = y - h * 0.4;
    if (dx * dx + dy * dy < (h * 0.15) * (h * 0.15)) return 1;            // a lamp
    if (x > w / 8 && x < w / 3 && y > h / 2 && y < h * 9 / 10) return 2;  // a door
    return 0;
  };
  for (int y = 0; y < h; ++y) {
    // The pointer is fetched anew for each row, so padding at the end of a scan line never enters
    // the 3-byte steps below.
    uint8_t* p = dib.PointerToPixel(0, h - 1 - y);
    for (int x = 0; x < w; ++x, p += 3) {
      double b = 90 + 40 * std::sin(x * 0.004) + 30 * y / h;
      double g = 100 + 50 * std::cos(y * 0.006);
      double r = 110 + 35 * std::sin((x + y) * 0.003);
      switch (inShape(x, y)) {
        case 1:
          b = 200, g = 230, r = 250;
          break;
        case 2:
          b = 40, g = 60, r = 120;
          break;
      }
      // Noise can leave the byte range: the lamp's red of 250 plus 6 gives 256. Clamping comes
      // before the cast because converting an out-of-range double to uint8_t is undefined.
      p[0] = static_cast<uint8_t>(std::clamp(b + noise(random), 0.0, 255.0));
      p[1] = static_cast<uint8_t>(std::clamp(g + noise(random), 0.0, 255.0));
      p[2] = static_cast<uint8_t>(std::clamp(r + noise(random), 0.0, 255.0));
    }
  }
}

// One scene in the three forms the benchmarks start from: raw pixels, their JPEG and their QImage.
struct Frame {
  DIBSection dib;
  Bytes jpeg;
  QImage picture;
};

// Paints and encodes a size only when it is first asked for; later calls return the stored frame.
// Map nodes do not move, so a returned reference stays valid when another size is added. Callers
// fetch the frame before their loop to keep this work out of the timing.
const Frame& FrameOf(int width, int height) {
  static std::map<std::pair<int, int>, Frame> frames;
  auto [at, made] = frames.try_emplace({width, height});
  if (made) {
    at->second.dib.Create(width, height);
    PaintScene(at->second.dib);
    vorlane::SaveJPGToBytes(at->second.dib, at->second.jpeg, kQuality);
    at->second.picture = at->second.dib.SaveToPicture();
  }
  return at->second;
}

// Call it after the loop, when the iteration count is complete. At 640 x 480 an iteration is
// 0.3072 megapixels, so 1000 iterations give 307.2, which kIsRate divides by the measured seconds.
void PixelsProcessed(benchmark::State& state) {
  state.counters["Mpx/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * state.range(0) * state.range(1)) / 1e6, benchmark::Counter::kIsRate);
}

void DecodeOurs(benchmark::State& state) {
  const Frame& frame = FrameOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  DIBSection dib;
  for (auto _ : state) benchmark::DoNotOptimize(vorlane::LoadJPGFromBytes(dib, frame.jpeg));
  PixelsProcessed(state);
}

void DecodeBaseline(benchmark::State& state) {
  const Frame& frame = FrameOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  tjhandle handle = tjInitDecompress();
  // Sized from the source frame, whose dimensions the JPEG shares, so the decoded picture fits
  // with its row padding.
  std::vector<uint8_t> pixels(static_cast<size_t>(frame.dib.SizeImage()));
  for (auto _ : state) {
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    tjDecompressHeader3(handle, frame.jpeg.data(), frame.jpeg.size(), &width, &height, &subsampling, &colourspace);
    // Passing the frame's pitch and the bottom-up flag makes the decoder write rows in the DIB's
    // memory layout.
    benchmark::DoNotOptimize(tjDecompress2(handle, frame.jpeg.data(), frame.jpeg.size(), pixels.data(), width,
                                           frame.dib.BytesPerScanLine(), height, TJPF_BGR, TJFLAG_BOTTOMUP));
  }
  tjDestroy(handle);
  PixelsProcessed(state);
}

void EncodeOurs(benchmark::State& state) {
  const Frame& frame = FrameOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    // Starts empty each time, so providing the output storage is timed here, while the baseline
    // keeps its buffer.
    Bytes jpeg;
    vorlane::SaveJPGToBytes(frame.dib, jpeg, kQuality);
    benchmark::DoNotOptimize(jpeg.data());
  }
  PixelsProcessed(state);
}

void EncodeBaseline(benchmark::State& state) {
  const Frame& frame = FrameOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const DIBSection& dib = frame.dib;
  tjhandle handle = tjInitCompress();
  // tjBufSize gives the worst case for these dimensions and this subsampling. TJFLAG_NOREALLOC
  // depends on that, as it forbids the encoder to enlarge the buffer.
  std::vector<uint8_t> buffer(tjBufSize(dib.Width(), dib.Height(), TJSAMP_420));
  for (auto _ : state) {
    // Both are set again per iteration because tjCompress2 overwrites the size with the compressed
    // length.
    unsigned char* out = buffer.data();
    unsigned long size = buffer.size();
    benchmark::DoNotOptimize(tjCompress2(handle, dib.PointerToBits(), dib.Width(), dib.BytesPerScanLine(), dib.Height(),
                                         TJPF_BGR, &out, &size, TJSAMP_420, kQuality,
                                         TJFLAG_BOTTOMUP | TJFLAG_NOREALLOC));
  }
  tjDestroy(handle);
  PixelsProcessed(state);
}

void FromPictureOurs(benchmark::State& state) {
  const Frame& frame = FrameOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  DIBSection dib;
  for (auto _ : state) benchmark::DoNotOptimize(dib.CreateFromPicture(frame.picture));
  PixelsProcessed(state);
}

void ToPictureOurs(benchmark::State& state) {
  const Frame& frame = FrameOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(frame.dib.SaveToPicture());
  PixelsProcessed(state);
}

// The same number of bytes copied once into a buffer that is kept.
void CopyBaseline(benchmark::State& state) {
  const Frame& frame = FrameOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::vector<uint8_t> copy(frame.dib.Bits().size());
  for (auto _ : state) {
    std::memcpy(copy.data(), frame.dib.PointerToBits(), copy.size());
    // Makes the compiler assume the copied bytes are read, so it cannot drop the memcpy.
    benchmark::ClobberMemory();
  }
  PixelsProcessed(state);
}

// A fresh picture each time, as SaveToPicture makes one.
void CopyNewBaseline(benchmark::State& state) {
  const Frame& frame = FrameOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    // Plain new[] leaves the bytes uninitialised; a vector would zero them first and add a second
    // pass over the memory.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[frame.dib.Bits().size()]);
    std::memcpy(copy.get(), frame.dib.PointerToBits(), frame.dib.Bits().size());
    benchmark::DoNotOptimize(copy.get());
  }
  PixelsProcessed(state);
}

// The pairs arrive as range(0), the width, and range(1), the height.
void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(DecodeOurs)->Name("LoadJPGFromBytes/ours")->Apply(Sizes);
BENCHMARK(DecodeBaseline)->Name("LoadJPGFromBytes/baseline")->Apply(Sizes);
BENCHMARK(EncodeOurs)->Name("SaveJPGToBytes/ours")->Apply(Sizes);
BENCHMARK(EncodeBaseline)->Name("SaveJPGToBytes/baseline")->Apply(Sizes);
BENCHMARK(FromPictureOurs)->Name("CreateFromPicture/ours")->Apply(Sizes);
// Pairs with the kept-buffer copy because FromPictureOurs reuses one DIBSection; SaveToPicture is
// paired with the allocating copy.
BENCHMARK(CopyBaseline)->Name("CreateFromPicture/baseline")->Apply(Sizes);
BENCHMARK(ToPictureOurs)->Name("SaveToPicture/ours")->Apply(Sizes);
BENCHMARK(CopyNewBaseline)->Name("SaveToPicture/baseline")->Apply(Sizes);
