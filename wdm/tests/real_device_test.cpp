// Opt-in: grabs one frame from the first real capture device when VORLANE_TEST_V4L2 is set and
// the machine has one; skips itself otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/time/clock.h"
#include "wdm/v4l2_io.h"
#include "wdm/wdm_device.h"

namespace vorlane::testing {
namespace {

TEST(WdmRealDevice, GrabsAFrameFromTheFirstDevice) {
  if (std::getenv("VORLANE_TEST_V4L2") == nullptr) GTEST_SKIP() << "set VORLANE_TEST_V4L2=1 to grab from a camera";
  SystemV4l2Io io;
  WDMDevice device(io, SystemClock::Instance());
  device.EnumerateDevices();
  const std::string name = device.DeviceName();
  if (name.empty()) GTEST_SKIP() << "no capture device on this machine";
  device.SelectDevice(name);
  ASSERT_EQ(device.LastError(), "Success");
  device.SetStreamProperties({640, 480, 15});
  FrameCell cell;
  device.CaptureDevice(cell, nullptr);
  ASSERT_EQ(device.LastError(), "Success");
  int32_t done = 0;
  // A camera's own pace; the device ends the wait with a frame or its 8-second time-out.
  while (done == 0) {
    device.WaitForFrame(done);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(device.LastError(), "Success");
  int32_t width = 0, height = 0;
  device.GetVideoFrameSize(width, height);
  ASSERT_TRUE(cell.frame);
  EXPECT_EQ(cell.frame->Width(), width);
  EXPECT_EQ(cell.frame->Height(), height);
}

}  // namespace
}  // namespace vorlane::testing
