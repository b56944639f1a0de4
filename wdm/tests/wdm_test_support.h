// A WDMDevice over scripted nodes, on a fake clock, with its log lines kept.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/time/clock.h"
#include "wdm/tests/fake_v4l2_device.h"
#include "wdm/wdm_device.h"

namespace vorlane::testing {

class WdmFixture : public ::testing::Test {
 protected:
  // The device over the nodes added so far.
  void MakeDevice(std::unique_ptr<DeviceDialogs> dialogs = nullptr) {
    device_ = std::make_unique<WDMDevice>(io_, clock_, std::move(dialogs), [this](const std::string& line) {
      std::lock_guard lock(logMutex_);
      log_.push_back(line);
    });
  }
  std::vector<std::string> Log() {
    std::lock_guard lock(logMutex_);
    return log_;
  }
  // Selects the device, sets the stream and starts capture into cell_.
  void Start(const std::string& name, StreamProperties stream, PreviewSink* preview = nullptr) {
    device_->SelectDevice(name);
    ASSERT_EQ(device_->LastError(), "Success");
    device_->SetStreamProperties(stream);
    device_->CaptureDevice(cell_, preview);
    ASSERT_EQ(device_->LastError(), "Success");
  }
  int32_t Wait() {
    int32_t done = 0;
    device_->WaitForFrame(done);
    return done;
  }
  // Delivers one frame and waits until the capture thread has handled it.
  void Deliver(const std::vector<uint8_t>& frame) {
    ASSERT_TRUE(io_.Deliver(frame));
    io_.WaitConsumed();
  }
  // A request, one frame, and the frame in the cell.
  std::shared_ptr<const DIBSection> Grab(const std::vector<uint8_t>& frame) {
    EXPECT_EQ(Wait(), 0);
    Deliver(frame);
    EXPECT_EQ(Wait(), 1);
    EXPECT_EQ(device_->LastError(), "Success");
    return cell_.frame;
  }

  FakeV4l2Device io_;
  FakeClock clock_;
  std::unique_ptr<WDMDevice> device_;
  FrameCell cell_;

 private:
  std::mutex logMutex_;
  std::vector<std::string> log_;
};

// Blue, green, red of the pixel at picture column x, picture row y (0 is the top row).
inline std::array<int, 3> PixelAt(const DIBSection& picture, int32_t x, int32_t y) {
  const uint8_t* pixel = picture.PointerToPixel(x, picture.Height() - 1 - y);
  return {pixel[0], pixel[1], pixel[2]};
}

}  // namespace vorlane::testing
