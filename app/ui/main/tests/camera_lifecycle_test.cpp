// The profile load and the detection loop on the real capture control and a loopback camera:
// a camera down at load, a camera lost while monitoring, and "/n".
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstring>
#include <functional>
#include <memory>

#include "app/devices/capture_sources.h"
#include "app/devices/framix_capture.h"
#include "app/resources/builtin_pictures.h"
#include "app/settings/command_line.h"
#include "app/resources/picture_address.h"
#include "app/ui/main/profile_load.h"
#include "app/ui/main/program_settings_host.h"
#include "app/ui/main/tests/main_window_fixture.h"
#include "capture/parameters.h"
#include "testpeers/camera_streams.h"
#include "testpeers/scripted_http_server.h"

namespace vorlane::testing {
namespace {

using testpeers::HttpScript;
using testpeers::ScriptedHttpServer;

constexpr const char* kLostFeedLog = "Failed to capture an image from the device, stopping and retrying in 30 seconds";

std::string Jpeg(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(qRgb(40, 90, 160));
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 90);
  return data.toStdString();
}

// A multipart stream of one 64 x 48 frame that stays open.
HttpScript Stream() {
  return HttpScript().Send(testpeers::MultipartHead()).Send(testpeers::MultipartOpening()).Send(
      testpeers::MultipartPart(Jpeg(64, 48))).Stall();
}

// A multipart stream that sends one frame at once and the next when the gate "next" opens, then
// ends when the gate "close" opens.
HttpScript TwoFramesThenClose() {
  return HttpScript()
      .Send(testpeers::MultipartHead())
      .Send(testpeers::MultipartOpening())
      .Send(testpeers::MultipartPart(Jpeg(64, 48)))
      .WaitGate("next")
      .Send(testpeers::MultipartPart(Jpeg(64, 48)))
      .WaitGate("close");
}

// Passes every call to the capture source; before each grab it runs the hook, so a scripted camera
// sends the frame the grab waits for.
class GrabHook final : public CaptureSource {
 public:
  GrabHook(CaptureSource& inner, std::function<void()> beforeGrab) : inner_(inner), beforeGrab_(std::move(beforeGrab)) {
    inner_.Resize = [this](bool& changed) {
      if (Resize) Resize(changed);
    };
  }
  bool Connect(const std::string& driver, const std::string& parameters) override {
    return inner_.Connect(driver, parameters);
  }
  bool GetFrame() override {
    beforeGrab_();
    return inner_.GetFrame();
  }
  bool Working() const override { return inner_.Working(); }
  const DIBSection& Picture() const override { return inner_.Picture(); }
  int32_t VideoWidth() const override { return inner_.VideoWidth(); }
  int32_t VideoHeight() const override { return inner_.VideoHeight(); }
  int16_t DriverCount() const override { return inner_.DriverCount(); }
  std::string Parameters() const override { return inner_.Parameters(); }
  std::string LastError() const override { return inner_.LastError(); }
  int32_t Flip() const override { return inner_.Flip(); }
  void SetFlip(int32_t flip) override { inner_.SetFlip(flip); }
  void Disconnect() override { inner_.Disconnect(); }
  QWidget* Widget() override { return inner_.Widget(); }

 private:
  CaptureSource& inner_;
  std::function<void()> beforeGrab_;
};

bool SamePicture(const DIBSection& a, const DIBSection& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() && a.SizeImage() == b.SizeImage() &&
         std::memcmp(a.PointerToBits(), b.PointerToBits(), static_cast<size_t>(a.SizeImage())) == 0;
}

class CameraLifecycleTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    RegisterCaptureSources();
    framix_ = std::make_unique<FramixCapture>();
    hook_ = std::make_unique<GrabHook>(*framix_, [this] {
      if (beforeGrab_) beforeGrab_();
    });
    captureSource_ = hook_.get();
    MainWindowFixture::SetUp();
    host_ = std::make_unique<ProgramSettingsHost>(*main_, video_, *hook_, *engine_);
    folders_ = Folders::Of(folder_);
    ASSERT_TRUE(MakePath(folders_.ProfilesFolder));
    settings_.SetServices({.host = host_.get(), .folders = &folders_});
  }
  void TearDown() override {
    MainWindowFixture::TearDown();
    host_.reset();
    hook_.reset();
    framix_.reset();  // the readers go before the cameras
  }

  // Stores the profile "Home" on the camera address, with the changes made by edit.
  void StoreProfile(const std::string& address, const std::function<void(Settings&)>& edit = {}) {
    Settings stored({.folders = &folders_});
    stored.CurrentProfile = "Home";
    stored.ReadProfile();
    stored.Driver = "Network device";
    stored.DriverParameters = "URL=" + EscapeParameter(address);
    if (edit) edit(stored);
    stored.Save("Home");
  }

  bool Load() {
    ProfileLoadTargets targets{*main_, video_, *hook_, *engine_, tools_, web_, ptz_, options_};
    return ApplyProfile(settings_, "Home", targets);
  }

  Settings Stored() const {
    Settings stored({.folders = const_cast<Folders*>(&folders_)});
    stored.CurrentProfile = "Home";
    stored.ReadProfile();
    return stored;
  }

  bool ShowsBuiltInPicture(int16_t number) {
    FramixCapture reference;
    return reference.Connect("Error", BuiltInPictureParameters(number)) &&
           SamePicture(framix_->Picture(), reference.Picture());
  }

  std::unique_ptr<FramixCapture> framix_;
  std::unique_ptr<GrabHook> hook_;
  std::function<void()> beforeGrab_;
  std::unique_ptr<ProgramSettingsHost> host_;
  Folders folders_;
  StartupOptions options_;
};

TEST_F(CameraLifecycleTest, CameraDownAtLoadRetriesUntilItIsUpThenMonitors) {
  ScriptedHttpServer camera;  // answers 404 until the stream is played
  const std::string address = "mjpg://127.0.0.1:" + std::to_string(camera.Port()) + "/cam";
  StoreProfile(address, [](Settings& s) { s.MainAutoStart = false; });
  ASSERT_TRUE(Load());

  // Headless, the question counts as No.
  ASSERT_EQ(boxes_.Requests().size(), 1u);
  EXPECT_FALSE(engine_->State().DeviceConnected);
  EXPECT_TRUE(ShowsBuiltInPicture(kPictureSourceLost));
  EXPECT_NE(TodaysLog().find(kConnectFailedLog), std::string::npos);
  EXPECT_TRUE(reconnect_->Enabled());
  EXPECT_EQ(settings_.Driver, "Network device");
  EXPECT_EQ(GetParameter(settings_.DriverParameters, "URL"), address);

  // Saving meanwhile keeps the camera.
  settings_.Save();
  EXPECT_EQ(GetParameter(Stored().DriverParameters, "URL"), address);

  reconnect_->Fire();  // still down
  EXPECT_NE(TodaysLog().find("Failed, waiting again."), std::string::npos);
  EXPECT_TRUE(reconnect_->Enabled());
  EXPECT_FALSE(engine_->State().Monitoring);

  camera.Play("/cam", Stream());
  reconnect_->Fire();
  EXPECT_NE(TodaysLog().find("Successfully reconnected to the capture device."), std::string::npos);
  EXPECT_TRUE(engine_->State().DeviceConnected);
  EXPECT_TRUE(engine_->State().Monitoring);
  EXPECT_FALSE(reconnect_->Enabled());
  EXPECT_EQ(framix_->Picture().Width(), 64);
}

TEST_F(CameraLifecycleTest, ACameraThatClosesItsStreamIsLostAfterTheSetCountOfGrabs) {
  ScriptedHttpServer camera;
  camera.Play("/cam", TwoFramesThenClose());
  // The load grabs once after connecting: the camera sends its second frame for it.
  beforeGrab_ = [&camera] { camera.OpenGate("next"); };
  const std::string address = "mjpg://127.0.0.1:" + std::to_string(camera.Port()) + "/cam";
  StoreProfile(address, [](Settings& s) {
    s.MainAutoStart = true;
    s.MainLostFeedAction = 2;
    s.MainLostFeedCount = 3;
  });
  ASSERT_TRUE(Load());
  ASSERT_TRUE(engine_->State().Monitoring);
  EXPECT_EQ(framix_->Picture().Width(), 64);

  ASSERT_EQ(engine_->State().FailedGrabCount, 0);
  camera.OpenGate("close");
  for (int grab = 1; grab <= 3; ++grab) {
    SCOPED_TRACE(grab);
    EXPECT_EQ(TodaysLog().find(kLostFeedLog), std::string::npos);
    engine_->GrabFrame();
  }
  EXPECT_NE(TodaysLog().find(kLostFeedLog), std::string::npos);
  EXPECT_FALSE(engine_->State().Monitoring);
  EXPECT_FALSE(engine_->State().DeviceConnected);
  EXPECT_TRUE(reconnect_->Enabled());
  EXPECT_EQ(framix_->Picture().Width(), 64);  // the last good frame stays

  settings_.Save();
  EXPECT_EQ(Stored().DriverParameters, "URL=" + EscapeParameter(address));
}

TEST_F(CameraLifecycleTest, NoDeviceOptionShowsPicture300AndOpensNoCamera) {
  ScriptedHttpServer camera;
  camera.Play("/cam", Stream());
  const std::string address = "mjpg://127.0.0.1:" + std::to_string(camera.Port()) + "/cam";
  StoreProfile(address);
  options_.OptionNoDevice = true;
  ASSERT_TRUE(Load());
  EXPECT_FALSE(engine_->State().DeviceConnected);
  EXPECT_TRUE(ShowsBuiltInPicture(kPictureNoSource));
  EXPECT_EQ(settings_.Driver, "Network device");
  EXPECT_EQ(GetParameter(settings_.DriverParameters, "URL"), address);
  EXPECT_TRUE(camera.Requests().empty());
}

// A camera that refuses the log-in says so, in the question and in the log.
TEST_F(CameraLifecycleTest, ACameraAnswering401IsReportedAsRefusedCredentials) {
  ScriptedHttpServer camera;
  camera.Play("/cam", testpeers::HttpScript().Send("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"cam\"\r\n"
                                                   "Content-Length: 0\r\n\r\n"));
  StoreProfile("mjpg://viewer:wrong@127.0.0.1:" + std::to_string(camera.Port()) + "/cam");
  ASSERT_TRUE(Load());
  const std::string reason = "Error connecting to the stream: Invalid username and password";
  ASSERT_EQ(boxes_.Requests().size(), 1u);
  EXPECT_EQ(boxes_.Requests()[0].prompt, ConnectFailedQuestion(reason));
  EXPECT_NE(TodaysLog().find(std::string(kConnectErrorLog) + reason), std::string::npos) << TodaysLog();
  EXPECT_FALSE(engine_->State().DeviceConnected);
}

// Neither the camera's password nor the Elmo log-in word reaches the daily log or a message.
TEST_F(CameraLifecycleTest, CameraPasswordsStayOutOfTheLogAndMessages) {
  ScriptedHttpServer camera;  // refuses the stream with 404
  StoreProfile("mjpg://viewer:w4tchw0rd@127.0.0.1:" + std::to_string(camera.Port()) + "/cam");
  ASSERT_TRUE(Load());
  ASSERT_TRUE(camera.WaitForRequests(1));
  const std::string log = TodaysLog();
  EXPECT_NE(log.find(kConnectFailedLog), std::string::npos);
  EXPECT_EQ(log.find("w4tchw0rd"), std::string::npos);
  EXPECT_EQ(log.find(ElmoDefaultLogin()), std::string::npos);
  for (const MessageRequest& box : boxes_.Requests()) EXPECT_EQ(box.prompt.find("w4tchw0rd"), std::string::npos);
}

}  // namespace
}  // namespace vorlane::testing
