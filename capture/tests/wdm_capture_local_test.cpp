// The capture control over a scripted node: connect, grab the node's picture, and carry the
// device's settings through the control's Parameters.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "capture/capture_types.h"
#include "capture/vlframix.h"
#include "wdm/device_dialogs.h"
#include "platform/core/objects.h"
#include "testpeers/qt_test_app.h"
#include "wdm/tests/wdm_test_support.h"

namespace vorlane::testing {
namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);

// The configuration dialogs that restart capture, each answered with a fixed choice.
class RestartingDialogs final : public DeviceDialogs {
 public:
  void ShowSource(ConfigurableDevice&) override {}
  void ShowFormat(ConfigurableDevice& device) override {
    device.ChangeFormat({V4L2_PIX_FMT_YUYV, 352, 288, V4L2_FIELD_NONE, 15, 1});
  }
  std::optional<int32_t> ShowFrameRate(int32_t) override { return 5; }
  void ShowInput(ConfigurableDevice& device) override { device.ChangeInput(0, std::nullopt); }
  void ShowTuner(ConfigurableDevice&) override {}
};

class WdmCaptureLocal : public ::testing::Test {
 protected:
  WdmCaptureLocal() {
    path_ = io_.AddNode();
    Register<IWDMDevice>(kWDMDeviceProgId, [this] {
      return std::unique_ptr<IWDMDevice>(
          std::make_unique<WDMDevice>(io_, clock_, std::make_unique<RestartingDialogs>()));
    });
    control_ = std::make_unique<VLFramix>();
    // The camera: a frame into every free buffer, as often as the event loop turns.
    feed_.setInterval(2);
    QObject::connect(&feed_, &QTimer::timeout, [this] { io_.Deliver(Pattern()); });
    feed_.start();
  }
  ~WdmCaptureLocal() override {
    control_.reset();
    Unregister(kWDMDeviceProgId);
  }
  // Left half white, right half black.
  static std::vector<uint8_t> Pattern() {
    auto frame = FakeV4l2Device::YuyvFrame(640, 480, 0, 128, 128);
    for (size_t y = 0; y < 480; ++y)
      for (size_t x = 0; x < 320; ++x) frame[(y * 640 + x) * 2] = 255;
    return frame;
  }

  FakeV4l2Device io_;
  SystemClock clock_;
  std::string path_;
  QTimer feed_;
  std::unique_ptr<VLFramix> control_;
};

TEST_F(WdmCaptureLocal, ConnectGrabsThePattern) {
  EXPECT_EQ(control_->DriverCount(), 2);
  EXPECT_EQ(control_->DriverName(0), "Fake Camera");
  ASSERT_TRUE(control_->Connect("Fake Camera", "Stream=640x480x15XX")) << control_->LastError();
  ASSERT_TRUE(control_->GetFrame());
  const auto picture = control_->Picture();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width(), 640);
  EXPECT_EQ(picture->Height(), 480);
  EXPECT_EQ(PixelAt(*picture, 10, 10), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(PixelAt(*picture, 630, 470), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(io_.State(path_).timePerFrame.denominator, 15u);
}

TEST_F(WdmCaptureLocal, ParametersCarryTheSettingsAndReconnectingRestoresThem) {
  io_.SetControl(path_, V4L2_CID_BRIGHTNESS, 200);
  ASSERT_TRUE(control_->Connect("Fake Camera", "Stream=640x480x15XX"));
  const std::string parameters = control_->Parameters();
  const std::string head = "Stream=640x480x15XX|DeviceSettings=";
  ASSERT_EQ(parameters.substr(0, head.size()), head);
  EXPECT_EQ(parameters.size(), head.size() + 4096);
  ASSERT_TRUE(control_->Disconnect());

  io_.SetControl(path_, V4L2_CID_BRIGHTNESS, 7);
  ASSERT_TRUE(control_->Connect("Fake Camera", parameters)) << control_->LastError();
  EXPECT_EQ(io_.State(path_).values[V4L2_CID_BRIGHTNESS], 200);
  ASSERT_TRUE(control_->GetFrame());
  EXPECT_EQ(control_->Picture()->Width(), 640);
}

// A dialog whose restart of capture fails leaves the device capturing nothing: every grab fails
// from then on (so the engine counts lost feeds and reconnects), and reconnecting brings the
// picture back.
TEST_F(WdmCaptureLocal, GrabsFailAfterARestartThatFailsUntilTheReconnect) {
  for (const auto& [dialog, name] : {std::pair{DialogPin, "format"}, std::pair{DialogFrameRate, "frame rate"},
                                     std::pair{DialogCrossBar, "input"}}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(control_->Connect("Fake Camera", "Stream=640x480x15XX")) << control_->LastError();
    ASSERT_TRUE(control_->GetFrame());
    ASSERT_TRUE(control_->GetFrame());
    ASSERT_TRUE(control_->Picture());

    io_.RefuseSizes(path_, {{640, 480}, {352, 288}});
    control_->ShowDialog(dialog);
    EXPECT_FALSE(io_.State(path_).streaming);
    EXPECT_FALSE(control_->GetFrame());
    EXPECT_FALSE(control_->GetFrame());

    io_.RefuseSizes(path_, {});
    ASSERT_TRUE(control_->Connect("Fake Camera", "Stream=640x480x15XX")) << control_->LastError();
    ASSERT_TRUE(control_->GetFrame());
    EXPECT_EQ(control_->Picture()->Width(), 640);
    EXPECT_EQ(PixelAt(*control_->Picture(), 630, 470), (std::array<int, 3>{0, 0, 0}));
    ASSERT_TRUE(control_->Disconnect());
  }
}

}  // namespace
}  // namespace vorlane::testing
