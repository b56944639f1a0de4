// The local devices as the program lists them, and the window that configures one, over scripted
// V4L2 nodes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

#include "app/devices/device_configuration_window.h"
#include "app/devices/local_devices.h"
#include "capture/parameters.h"
#include "capture/vlframix.h"
#include "platform/time/clock.h"
#include "platform/core/objects.h"
#include "testpeers/qt_test_app.h"
#include "wdm/tests/fake_v4l2_device.h"
#include "wdm/wdm_device.h"

namespace vorlane::testing {
namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);

// Answers every dialog at once and records which were shown; the frame-rate dialog answers 15.
class AnsweringDialogs final : public DeviceDialogs {
 public:
  explicit AnsweringDialogs(std::vector<std::string>& shown) : shown_(shown) {}
  void ShowSource(ConfigurableDevice&) override { shown_.push_back("source"); }
  void ShowFormat(ConfigurableDevice&) override { shown_.push_back("format"); }
  std::optional<int32_t> ShowFrameRate(int32_t) override {
    shown_.push_back("frame rate");
    return 15;
  }
  void ShowInput(ConfigurableDevice&) override { shown_.push_back("input"); }
  void ShowTuner(ConfigurableDevice&) override { shown_.push_back("tuner"); }

 private:
  std::vector<std::string>& shown_;
};

class LocalDevices : public ::testing::Test {
 protected:
  LocalDevices() {
    Register<IWDMDevice>(kWDMDeviceProgId, [this] {
      return std::unique_ptr<IWDMDevice>(
          std::make_unique<WDMDevice>(io_, clock_, std::make_unique<AnsweringDialogs>(shown_)));
    });
  }
  ~LocalDevices() override { Unregister(kWDMDeviceProgId); }

  static FakeNodeScript Card(const std::string& card) {
    FakeNodeScript script;
    script.card = card;
    return script;
  }

  // The dialog buttons the window shows, in order.
  static std::vector<std::string> ShownButtons(const DeviceConfigurationWindow& window) {
    std::vector<std::string> texts;
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
      if (!button->isHidden() && button->text() != "Save" && button->text() != "Cancel") {
        texts.push_back(button->text().toStdString());
      }
    }
    return texts;
  }
  static void Click(const DeviceConfigurationWindow& window, const QString& text) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
      if (button->text() == text) {
        ASSERT_FALSE(button->isHidden()) << text.toStdString();
        button->click();
        return;
      }
    }
    FAIL() << "no button " << text.toStdString();
  }

  FakeV4l2Device io_;
  SystemClock clock_;
  std::vector<std::string> shown_;
};

TEST_F(LocalDevices, ListedAsTheCaptureControlListsThem) {
  EXPECT_TRUE(LocalCaptureDevices().empty());

  io_.AddNode(Card("USB Video Device"));
  FakeNodeScript metadata = Card("USB Video Device");
  metadata.deviceCaps = V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING;
  io_.AddNode(metadata);
  io_.AddNode(Card("TV Card"));
  FakeNodeScript busy = Card("Busy Camera");
  busy.openError = EBUSY;
  io_.AddNode(busy);
  io_.AddNode(Card("USB Video Device"));
  EXPECT_EQ(LocalCaptureDevices(),
            (std::vector<std::string>{"USB Video Device 1", "TV Card", "USB Video Device 2"}));

  Unregister(kWDMDeviceProgId);
  EXPECT_TRUE(LocalCaptureDevices().empty());
}

TEST_F(LocalDevices, TheWindowOffersTheDialogsOfTheDevice) {
  struct Case {
    const char* what;
    FakeNodeScript script;
    std::vector<std::string> buttons;
  };
  FakeNodeScript plain = Card("Plain Camera");
  plain.controls.clear();
  FakeNodeScript tvCard = Card("TV Card");
  tvCard.inputs = {{"Composite"}, {"Tuner", V4L2_INPUT_TYPE_TUNER, V4L2_STD_PAL}};
  const Case cases[] = {
      {"no controls, one input", plain, {"Video Format Configuration", "Video Capture Framerate"}},
      {"controls, one input",
       Card("Fake Camera"),
       {"Video Source Configuration", "Video Format Configuration", "Video Capture Framerate"}},
      {"controls, two inputs with a tuner",
       tvCard,
       {"Video Source Configuration", "Video Format Configuration", "Video Capture Framerate",
        "Video Input Configuration", "TV Tuner Configuration"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    io_.AddNode(c.script);
    VLFramix control;
    ASSERT_TRUE(control.Connect(c.script.card, "Stream=640x480x10XX")) << control.LastError();
    DeviceConfigurationWindow window(control);
    EXPECT_EQ(ShownButtons(window), c.buttons);
  }
}

TEST_F(LocalDevices, EachButtonShowsItsDialogAndTheParametersCarryTheChoice) {
  FakeNodeScript tvCard = Card("TV Card");
  tvCard.inputs = {{"Composite"}, {"Tuner", V4L2_INPUT_TYPE_TUNER, V4L2_STD_PAL}};
  const std::string path = io_.AddNode(tvCard);
  auto control = std::make_unique<VLFramix>();
  ASSERT_TRUE(control->Connect("TV Card", "Stream=640x480x10XX")) << control->LastError();
  {
    DeviceConfigurationWindow window(*control);
    Click(window, "Video Source Configuration");
    Click(window, "Video Format Configuration");
    Click(window, "Video Input Configuration");
    Click(window, "TV Tuner Configuration");
    Click(window, "Video Capture Framerate");
    EXPECT_EQ(shown_, (std::vector<std::string>{"source", "format", "input", "tuner", "frame rate"}));
    EXPECT_EQ(io_.State(path).timePerFrame.denominator, 15u);
    EXPECT_FALSE(window.Saved());
    Click(window, "Save");
    EXPECT_TRUE(window.Saved());
  }
  // The window gave the control back; its Parameters now carry the new rate.
  EXPECT_EQ(control->parent(), nullptr);
  const std::string parameters = control->Parameters();
  EXPECT_EQ(GetParameter(parameters, "Stream"), "640x480x15XX");
  EXPECT_EQ(GetParameter(parameters, "DeviceSettings").size(), 4096u);
  control.reset();
}

TEST_F(LocalDevices, CancelLeavesTheWindowUnsaved) {
  io_.AddNode();
  VLFramix control;
  ASSERT_TRUE(control.Connect("Fake Camera"));
  DeviceConfigurationWindow window(control);
  window.show();
  Click(window, "Cancel");
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(window.Saved());
}

}  // namespace
}  // namespace vorlane::testing
