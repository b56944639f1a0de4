// The video source wizard's camera test on the real capture control, against a loopback camera
// that demands a user name and a password holding "@", ":", "/" and "#".
#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "app/common/message_box.h"
#include "app/devices/capture_sources.h"
#include "app/engine/tests/engine_fakes.h"
#include "app/settings/settings.h"
#include "app/ui/pages/tests/page_fakes.h"
#include "app/ui/pages/tests/scripted_modal_runner.h"
#include "app/ui/setup/device_wizard.h"
#include "testpeers/scripted_http_server.h"

namespace vorlane {
namespace {

using testpeers::HttpScript;
using testpeers::ScriptedHttpServer;

constexpr char kUser[] = "cam";
constexpr char kPassword[] = "p@ss:w/rd#1";

std::string Jpeg(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(qRgb(200, 60, 30));
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 90);
  return data.toStdString();
}

// Runs the wizard to the test panel with the Custom model and the password given; returns
// whether Next was enabled there and whether the test picture was drawn.
std::pair<bool, bool> TestCustomCamera(const ScriptedHttpServer& camera, const std::string& password) {
  std::vector<std::string> engineLog;
  testing::CallLog calls;
  Settings settings;
  testing::RecordingPageEngine engine(engineLog);
  testing::FakeFrameCapture live;
  testing::ScriptedModalRunner runner;
  ScopedModalRunner scopedRunner(runner);
  std::pair<bool, bool> outcome{false, false};
  runner.Queue([&](QDialog& dialog) {
    auto& wizard = static_cast<DeviceWizard&>(dialog);
    wizard.NetworkOption()->setChecked(true);
    wizard.ClickNext();
    ASSERT_EQ(wizard.ModelList()->currentText(), "Custom");
    wizard.AddressBox()->setText("127.0.0.1/cam.jpg");
    wizard.PortBox()->setValue(camera.Port());
    wizard.UserBox()->setText(kUser);
    wizard.PasswordBox()->setText(QString::fromStdString(password));
    wizard.ClickNext();
    ASSERT_EQ(wizard.CurrentPanel(), 5);
    outcome = {wizard.NextButton()->isEnabled(), !wizard.TestPicture()->pixmap().isNull()};
  });
  DeviceWizard::Open({.settings = &settings, .engine = &engine, .live = &live});
  return outcome;
}

TEST(DeviceWizardPeerTest, TheCustomModelFetchesFromAPasswordProtectedCamera) {
  RegisterCaptureSources();
  FakeMessageService messages;
  ScopedMessageService boxes(messages);
  ScriptedHttpServer camera;
  camera.Play("/cam.jpg", HttpScript::Reply("HTTP/1.0 200 OK", {"Content-Type: image/jpeg"}, Jpeg(64, 48))
                              .RequireBasic(kUser, kPassword));

  EXPECT_EQ(TestCustomCamera(camera, kPassword), std::make_pair(true, true));
  EXPECT_TRUE(messages.Requests().empty()) << messages.Requests().front().prompt;
  for (const auto& request : camera.Requests()) EXPECT_EQ(request.target, "/cam.jpg");

  EXPECT_EQ(TestCustomCamera(camera, "wrong"), std::make_pair(false, false));
  ASSERT_EQ(messages.Requests().size(), 1u);
  const std::string& prompt = messages.Requests()[0].prompt;
  EXPECT_EQ(prompt.rfind("failed to connect to:\nhttp://127.0.0.1:" + std::to_string(camera.Port()) + "/cam.jpg\n", 0),
            0u)
      << prompt;
  EXPECT_EQ(prompt.find("cam:"), std::string::npos);
  EXPECT_EQ(prompt.find('@'), std::string::npos);
  EXPECT_EQ(prompt.find("wrong"), std::string::npos);
}

}  // namespace
}  // namespace vorlane
