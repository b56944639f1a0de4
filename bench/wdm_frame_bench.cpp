// A local device's frame: dequeue from a scripted node, convert YUYV to BGR24 through
// libv4lconvert, turn upside down and hand over. Beside it: memcpy of the same YUYV bytes, and
// libv4lconvert alone on them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <libv4l-plugin.h>
#include <libv4lconvert.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/time/clock.h"
#include "wdm/tests/fake_v4l2_device.h"
#include "wdm/wdm_device.h"

namespace {

using vorlane::testing::FakeV4l2Device;

struct Size {
  uint32_t width, height;
};
constexpr Size kSizes[] = {{640, 480}, {1920, 1080}};

vorlane::testing::FakeNodeScript CameraOf(Size size) {
  vorlane::testing::FakeNodeScript script;
  script.formats = {V4L2_PIX_FMT_YUYV};
  script.sizes = {{size.width, size.height}};
  return script;
}

// YUYV takes two bytes a pixel, so 640 x 480 gives 614,400 bytes. The i * 7 term alone would
// repeat every 256 bytes; i >> 9 changes the pattern every 512.
std::vector<uint8_t> Scene(Size size) {
  std::vector<uint8_t> frame(size_t(size.width) * size.height * 2);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>((i * 7) ^ (i >> 9));
  return frame;
}

// Each pass is a lock step of one request, one delivery and one collected frame, so a frame is
// never overlapped with the next. All settings are made before CaptureDevice, and LastError is
// read once after it.
void WholeFrame(benchmark::State& state, Size size) {
  FakeV4l2Device io;
  io.AddNode(CameraOf(size));
  vorlane::FakeClock clock;
  vorlane::WDMDevice device(io, clock);
  device.SelectDevice("Fake Camera");
  device.SetStreamProperties({int32_t(size.width), int32_t(size.height), 30});
  device.Flip(2);
  vorlane::FrameCell cell;
  device.CaptureDevice(cell, nullptr);
  // SkipWithError only marks the run as failed, so the return is needed to keep the loop from
  // running on a device that did not start.
  if (device.LastError() != vorlane::kWDMSuccess) {
    state.SkipWithError(device.LastError().c_str());
    return;
  }
  const std::vector<uint8_t> frame = Scene(size);
  for (auto _ : state) {
    // Starts at 0 on each pass, so a count from the previous frame cannot satisfy the check below.
    int32_t done = 0;
    device.WaitForFrame(done);  // the request
    io.Deliver(frame);
    io.WaitConsumed();
    device.WaitForFrame(done);  // the frame
    if (done != 1) state.SkipWithError("no frame");
    benchmark::DoNotOptimize(cell.frame.get());
  }
  // Counts the YUYV bytes going in, not the larger BGR24 result, so the rate can be set beside
  // CopyOnly's.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.size()));
}

void CopyOnly(benchmark::State& state, Size size) {
  const std::vector<uint8_t> frame = Scene(size);
  std::vector<uint8_t> target(frame.size());
  for (auto _ : state) {
    std::memcpy(target.data(), frame.data(), frame.size());
    benchmark::DoNotOptimize(target.data());
    // Makes the compiler treat the copied bytes as seen; without it, repeated copies of unchanged
    // data could be dropped.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.size()));
}

// The library hands back the pointer given to v4lconvert_create_with_dev_ops, so its ioctls reach
// the scripted node and not the kernel.
int SeamIoctl(void* io, int fd, unsigned long request, void* arg) {
  return static_cast<vorlane::V4l2Io*>(io)->Ioctl(fd, request, arg);
}
ssize_t NoRead(void*, int, void*, size_t) { return -1; }
ssize_t NoWrite(void*, int, const void*, size_t) { return -1; }
void NoClose(void*) {}
// Filled by position: init, close, ioctl, read, write, then reserved slots that stay null.
const libv4l_dev_ops kOps = {nullptr, NoClose, SeamIoctl, NoRead, NoWrite, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr};

void ConvertOnly(benchmark::State& state, Size size) {
  FakeV4l2Device io;
  const int fd = io.Open(io.AddNode(CameraOf(size)), O_RDWR);
  v4lconvert_data* convert = v4lconvert_create_with_dev_ops(fd, &io, &kOps);
  v4l2_format source{};
  source.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  // Also by position. At 640 x 480 a row is 1280 bytes and the picture 614,400; the BGR24 target
  // below has 1920 and 921,600.
  source.fmt.pix = {size.width, size.height, V4L2_PIX_FMT_YUYV, V4L2_FIELD_NONE, size.width * 2,
                    size.width * size.height * 2, V4L2_COLORSPACE_SRGB, 0, 0, {0}, 0, 0};
  v4l2_format target = source;
  target.fmt.pix.pixelformat = V4L2_PIX_FMT_BGR24;
  target.fmt.pix.bytesperline = size.width * 3;
  target.fmt.pix.sizeimage = size.width * size.height * 3;
  std::vector<uint8_t> frame = Scene(size);
  std::vector<uint8_t> bgr(target.fmt.pix.sizeimage);
  for (auto _ : state) {
    const int made = v4lconvert_convert(convert, &source, &target, frame.data(), int(frame.size()), bgr.data(),
                                        int(bgr.size()));
    // The library returns the bytes it wrote, or a negative number on failure, so only the full
    // picture size counts as success.
    if (made != int(bgr.size())) state.SkipWithError("conversion failed");
    benchmark::DoNotOptimize(bgr.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.size()));
  v4lconvert_destroy(convert);
  io.Close(fd);
}

// The initialiser runs before main, which is what registers the benchmarks in time to be found.
const bool registered = [] {
  for (const Size size : kSizes) {
    const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
    // Rates come from wall-clock time, so time the calling thread spends waiting is counted too.
    benchmark::RegisterBenchmark(("WdmFrame/" + name + "/ours").c_str(), WholeFrame, size)->UseRealTime();
    benchmark::RegisterBenchmark(("WdmFrame/" + name + "/baseline").c_str(), CopyOnly, size)->UseRealTime();
    benchmark::RegisterBenchmark(("V4lConvert/" + name + "/ours").c_str(), ConvertOnly, size)->UseRealTime();
    benchmark::RegisterBenchmark(("V4lConvert/" + name + "/baseline").c_str(), CopyOnly, size)->UseRealTime();
  }
  return true;
}();

}  // namespace
