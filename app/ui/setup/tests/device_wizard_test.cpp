#include "app/ui/setup/device_wizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include "app/common/message_box.h"
#include "app/engine/tests/engine_fakes.h"
#include "app/settings/settings.h"
#include "app/ui/kit/input_box.h"
#include "app/ui/pages/tests/page_fakes.h"
#include "app/ui/pages/tests/scripted_modal_runner.h"
#include "platform/data/propertyset.h"

namespace vorlane {
namespace {

using testing::FakeFrameCapture;
using testing::FakeMainWindow;
using testing::FakePTZController;
using testing::RecordingPageEngine;
using testing::ScriptedModalRunner;

class DeviceWizardTest : public ::testing::Test {
 protected:
  DeviceWizardTest() {
    settings_.Driver = "old-camera";
    settings_.DriverParameters = "Stream=1";
    engine_.State().Monitoring = true;
    own_.SetPicture(640, 480);
  }

  DeviceWizardServices Services() {
    return {.settings = &settings_, .engine = &engine_, .live = &live_, .ptz = &ptz_, .main = &main_, .own = &own_};
  }

  std::vector<std::string> engineLog_;
  testing::CallLog calls_;
  Settings settings_;
  RecordingPageEngine engine_{engineLog_};
  FakeFrameCapture live_;
  FakeFrameCapture own_;
  FakePTZController ptz_{calls_};
  FakeMainWindow main_{calls_};
  FakeMessageService messages_;
  ScopedMessageService scopedMessages_{messages_};
  ScriptedModalRunner runner_;
  ScopedModalRunner scopedRunner_{runner_};
};

TEST_F(DeviceWizardTest, CloseOnTheFirstPanelWritesNothingAndReconnectsTheOldSource) {
  runner_.Queue([&](QDialog&) {
    EXPECT_FALSE(engine_.State().Monitoring);  // paused while open
    EXPECT_EQ(live_.disconnectCalls, 1);
  });
  DeviceWizard::Open(Services());
  EXPECT_EQ(settings_.Driver, "old-camera");
  EXPECT_EQ(live_.connectCalls, std::vector<std::string>{"old-camera|Stream=1"});
  EXPECT_TRUE(engine_.State().DeviceConnected);
  EXPECT_TRUE(engine_.State().Monitoring);
  EXPECT_EQ(engine_.State().FramesToSkip, 1);
  EXPECT_EQ(engineLog_, (std::vector<std::string>{"SetMonitoring(false)", "EnsureMotionBuffers", "SetMonitoring(true)"}));
  EXPECT_EQ(calls_, (testing::CallLog{"CheckController"}));
  EXPECT_EQ(main_.buttonUpdates, 1);
  EXPECT_TRUE(messages_.Requests().empty());

  // With no source configured nothing is connected.
  settings_.Driver.clear();
  live_.connectCalls.clear();
  DeviceWizard::Open(Services());
  EXPECT_TRUE(live_.connectCalls.empty());
}

TEST_F(DeviceWizardTest, ADoubleClickOnASourceTypeActsAsNext) {
  struct Case {
    bool network;
    int nextPanel;
  } const cases[] = {{false, 2}, {true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.network ? "Network Camera" : "Local Camera");
    int reached = 0;
    runner_.Queue([&](QDialog& dialog) {
      auto& wizard = static_cast<DeviceWizard&>(dialog);
      QRadioButton* option = c.network ? wizard.NetworkOption() : wizard.LocalOption();
      const QPointF inside(option->rect().center());
      QMouseEvent doubleClick(QEvent::MouseButtonDblClick, inside, option->mapToGlobal(inside), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(option, &doubleClick);
      QCoreApplication::processEvents();
      reached = wizard.CurrentPanel();
    });
    DeviceWizard::Open(Services());
    EXPECT_EQ(reached, c.nextPanel);
  }
}

TEST_F(DeviceWizardTest, NetworkCameraThroughEveryPanelAndAFailingNewSourceBringsBackTheOldOne) {
  runner_.Queue([&](QDialog& dialog) {
    auto& wizard = static_cast<DeviceWizard&>(dialog);
    wizard.NetworkOption()->setChecked(true);
    wizard.ClickNext();
    ASSERT_EQ(wizard.CurrentPanel(), 3);
    EXPECT_EQ(wizard.ManufacturerList()->currentText(), "Custom");
    EXPECT_EQ(wizard.ManufacturerList()->count(), 21);
    wizard.ManufacturerList()->setCurrentText("Axis");
    wizard.ModelList()->setCurrentText("Axis 241Q");
    EXPECT_EQ(wizard.VideoTypeList()->currentText(), "Motion JPEG stream");
    wizard.AddressBox()->setText("cam.example");
    wizard.ClickNext();
    ASSERT_EQ(wizard.CurrentPanel(), 4);
    ASSERT_EQ(wizard.PlaceholderInputs().size(), 1u);
    auto* feed = qobject_cast<QSpinBox*>(wizard.PlaceholderInputs()[0]);
    ASSERT_NE(feed, nullptr);
    EXPECT_EQ(feed->minimum(), 1);
    EXPECT_EQ(feed->maximum(), 4);
    feed->setValue(3);
    wizard.ClickNext();
    ASSERT_EQ(wizard.CurrentPanel(), 5);
    EXPECT_TRUE(wizard.NextButton()->isEnabled());
    wizard.ClickBack();
    wizard.ClickBack();
    ASSERT_EQ(wizard.CurrentPanel(), 3);
    // A model without placeholders: no rows are left from the earlier one.
    wizard.ModelList()->setCurrentText("Axis 205");
    wizard.ClickNext();
    ASSERT_EQ(wizard.CurrentPanel(), 5);
    EXPECT_EQ(wizard.Flow().History(), " 0 1 3");
    wizard.ModelList()->setCurrentText("Axis 241Q");
    wizard.ClickBack();
    wizard.ClickNext();
    EXPECT_EQ(qobject_cast<QSpinBox*>(wizard.PlaceholderInputs().at(0))->value(), 3);  // kept
    wizard.ClickNext();
    wizard.ClickNext();
    ASSERT_EQ(wizard.CurrentPanel(), 6);
    EXPECT_EQ(wizard.NextButton()->text(), "&Finish");
    wizard.ClickNext();
  });
  // The new source fails at close; the old one connects again.
  live_.connects = {false, true};
  DeviceWizard::Open(Services());
  EXPECT_EQ(own_.connectCalls.front(), "Network device|URL=mjpg://cam.example/axis-cgi/mjpg/video.cgi?camera%3D3");
  EXPECT_EQ(live_.connectCalls,
            (std::vector<std::string>{"Network device|URL=mjpg://cam.example/axis-cgi/mjpg/video.cgi?camera%3D3",
                                      "old-camera|Stream=1"}));
  ASSERT_EQ(messages_.Requests().size(), 1u);
  EXPECT_EQ(messages_.Requests()[0].prompt, "Error loading video source driver.");
  EXPECT_EQ(settings_.Driver, "old-camera");
  EXPECT_TRUE(engine_.State().DeviceConnected);
  EXPECT_TRUE(engine_.State().Monitoring);
}

TEST_F(DeviceWizardTest, FinishWithPtzAndAFailedTestThatKeepsNextOff) {
  own_.connects = {false, true};
  runner_.Queue([&](QDialog& dialog) {
    auto& wizard = static_cast<DeviceWizard&>(dialog);
    wizard.NetworkOption()->setChecked(true);
    wizard.ClickNext();
    wizard.ManufacturerList()->setCurrentText("Sony");
    wizard.ModelList()->setCurrentText("SNC-RZ30N/P");
    wizard.AddressBox()->setText("http://10.0.0.7/ignored");
    wizard.PortBox()->setValue(8080);
    wizard.UserBox()->setText("cam");
    wizard.PasswordBox()->setText("p@ss:w/rd#1");
    wizard.ClickNext();
    ASSERT_EQ(wizard.CurrentPanel(), 4);
    EXPECT_TRUE(wizard.NotesBox()->isVisibleTo(&wizard));
    // The kit's input row: caption, tick box and the explanation below.
    ASSERT_TRUE(wizard.PtzRow()->isVisibleTo(&wizard));
    EXPECT_EQ(wizard.PtzRow()->Style(), 1);
    EXPECT_EQ(wizard.PtzRow()->Caption(), "Configure PTZ");
    EXPECT_EQ(wizard.PtzRow()->Description(),
              "Vorlane can control PTZ enabled cameras, allowing you to automatically track motion.");
    wizard.PtzRow()->SetValue(true);
    wizard.ClickNext();
    ASSERT_EQ(wizard.CurrentPanel(), 5);
    EXPECT_FALSE(wizard.NextButton()->isEnabled());  // the first test failed
    wizard.ClickBack();
    wizard.ClickNext();
    EXPECT_TRUE(wizard.NextButton()->isEnabled());
    wizard.ClickNext();
    wizard.ClickNext();
  });
  DeviceWizard::Open(Services());
  ASSERT_EQ(messages_.Requests().size(), 1u);
  EXPECT_EQ(messages_.Requests()[0].prompt, "failed to connect to:\nmjpg://10.0.0.7:8080/image\nDevice gone");
  EXPECT_EQ(settings_.Driver, "Network device");
  EXPECT_EQ(settings_.DriverParameters, "URL=mjpg://cam:p%2540ss%253Aw%252Frd%25231@10.0.0.7:8080/image");
  EXPECT_TRUE(settings_.PTZEnabled);
  EXPECT_EQ(settings_.PTZDriver, "vlptz.sony");
  PropertySet ptz;
  ptz.SetContents(settings_.PTZSettings.value_or(Bytes{}));
  EXPECT_EQ(ptz.ReadString("Address"), "cam:p%40ss%3Aw%2Frd%231@10.0.0.7:8080");
}

TEST_F(DeviceWizardTest, LocalDeviceStaysWhileItFailsItsPreview) {
  own_.drivers = {{"Camera A", "dev-a"}, {"Camera B", "dev-b"}, {"Network device", "Network device"}};
  own_.connects = {false, true};
  own_.parameters = "Stream=640x480x25XX";
  runner_.Queue([&](QDialog& dialog) {
    auto& wizard = static_cast<DeviceWizard&>(dialog);
    wizard.ClickNext();
    ASSERT_EQ(wizard.CurrentPanel(), 2);
    EXPECT_EQ(wizard.DeviceList()->count(), 2);
    wizard.ClickNext();
    EXPECT_EQ(wizard.CurrentPanel(), 2);  // Camera A failed its preview
    wizard.DeviceList()->setCurrentIndex(1);
    emit wizard.DeviceList()->activated(1);
    wizard.ClickNext();
    ASSERT_EQ(wizard.CurrentPanel(), 6);
    wizard.ClickNext();
  });
  DeviceWizard::Open(Services());
  ASSERT_EQ(messages_.Requests().size(), 1u);
  EXPECT_EQ(messages_.Requests()[0].prompt, "There was an error connecting to this device.\n\nDevice gone");
  EXPECT_EQ(settings_.Driver, "dev-b");
  EXPECT_EQ(settings_.DriverParameters, "Stream=640x480x25XX");
  EXPECT_EQ(live_.connectCalls, std::vector<std::string>{"dev-b|Stream=640x480x25XX"});
}

TEST(FitPictureTest, ShrinksOnlyAndCentres) {
  struct Case {
    QSize source;
    QRect expected;
  };
  const QSize preview(320, 170);
  const QSize room(312, 162);
  const Case cases[] = {
      {{160, 120}, {80, 25, 160, 120}},    // fits: kept
      {{640, 480}, {52, 4, 216, 162}},     // taller ratio: height to the room
      {{640, 120}, {4, 56, 312, 59}},      // wider ratio: width to the room
      {{0, 120}, {}},                      // no picture
  };
  for (const Case& c : cases) EXPECT_EQ(FitPictureRect(c.source, preview, room), c.expected) << c.source.width();
}

}  // namespace
}  // namespace vorlane
