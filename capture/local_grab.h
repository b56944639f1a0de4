// One frame of a local capture device through the device's frame hand-over: the first frame after
// Connect is awaited, later grabs take what the pending request has brought without waiting.
#pragma once

#include <cstdint>

#include "capture/picture_helpers.h"
#include "wdm/iwdm_device.h"

namespace vorlane {

class LocalGrab {
 public:
  explicit LocalGrab(IWDMDevice& device) : device_(device) {}

  // The cell given to the device's CaptureDevice.
  FrameCell& Cell() { return cell_; }
  // A new capture: the next grab is a first frame.
  void Restart();

  // Reads the device's frame size into width and height, then takes a frame into picture. True
  // when the device reported no error (also when no new frame had arrived yet); false while the
  // device captures nothing, so that a capture lost in a restart counts as a lost feed.
  bool Grab(Picture& picture, int32_t& width, int32_t& height);

 private:
  bool Succeeded() const { return device_.LastError() == kWDMSuccess; }
  // Polls about every 10 ms in a nested event loop until the device ends the request.
  void WaitForRequest();
  // The cell's frame as the picture; false when it holds none.
  bool TakeCell(Picture& picture);

  IWDMDevice& device_;
  FrameCell cell_;
  bool firstFrame_ = false;
  int32_t frameReady_ = 0;
};

}  // namespace vorlane
