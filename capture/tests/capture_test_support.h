// Shared by the capture control's tests: one QApplication, a control over a FakeWDMDevice, the
// Resize events it raised, and small picture files in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "capture/frame_area.h"
#include "capture/tests/fake_wdm_device.h"
#include "capture/vlframix.h"
#include "platform/data/bytes.h"
#include "testpeers/qt_test_app.h"
#include "testpeers/temp_folder.h"

namespace vorlane::testing {

// A JPEG of the size whose left half is black and right half white.
Bytes HalfWhiteJpeg(int width, int height);
// The same picture as a GIF file and as a BMP file.
Bytes HalfWhiteGif(int width, int height);
Bytes HalfWhiteBmp(int width, int height);
// A small JPEG whose frame header announces width x height.
Bytes JpegHeaderOnly(int width, int height);
// The blue byte of the picture's top-left pixel.
int TopLeftBlue(const DIBSection& picture);

// A control over a FakeWDMDevice with the given device names; records its Resize events.
class ControlFixture : public ::testing::Test {
 protected:
  explicit ControlFixture(std::vector<std::string> names = {});
  ~ControlFixture() override;

  FakeWDMDevice& Device() { return *device_; }
  // The Resize arguments raised since the last call.
  std::vector<bool> TakeResizes();

  std::unique_ptr<VLFramix> control_;

 private:
  FakeWDMDevice* device_ = nullptr;
  std::vector<bool> resizes_;
};

}  // namespace vorlane::testing
