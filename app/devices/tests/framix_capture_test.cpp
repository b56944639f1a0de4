// The program's capture source over the real capture control and loopback cameras.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/devices/capture_sources.h"
#include "app/common/message_box.h"
#include "app/devices/framix_capture.h"
#include "app/resources/builtin_pictures.h"
#include "app/resources/picture_address.h"
#include "capture/capture_types.h"
#include "capture/parameters.h"
#include "capture/vlframix.h"
#include "capture/tests/capture_test_support.h"
#include "netcapture/image_cap.h"
#include "netcapture/netcapture.h"
#include "platform/core/objects.h"
#include "platform/data/propertyset.h"
#include "platform/ini/userstore.h"
#include "testpeers/camera_streams.h"
#include "testpeers/fake_elmo_camera.h"
#include "testpeers/scripted_http_server.h"

namespace vorlane {
namespace {

using testpeers::FakeElmoCamera;
using testpeers::HttpScript;
using testpeers::ScriptedHttpServer;

std::string Jpeg(int width, int height) {
  Bytes bytes = testing::HalfWhiteJpeg(width, height);
  return std::string(bytes.begin(), bytes.end());
}

// Three frames: a small one, a larger one, and another of the larger size.
const std::vector<std::string>& Frames() {
  static const std::vector<std::string> frames = {Jpeg(32, 24), Jpeg(48, 36), Jpeg(48, 36)};
  return frames;
}

// A query that needs every escape of the Parameters string.
constexpr const char* kAwkwardQuery = "?k=a|b%25";

// One camera: the address to connect and how to let its next frame through.
struct Camera {
  std::string address;
  std::function<void(size_t frame)> release;
};

struct Source {
  const char* name;
  std::function<Camera(ScriptedHttpServer&, FakeElmoCamera&)> start;
  friend void PrintTo(const Source& source, std::ostream* out) { *out << source.name; }
};

// A user store of the test's own for the per-user values.
class OwnUserStore {
 public:
  OwnUserStore() { ::setenv("XDG_CONFIG_HOME", dir_.path().toUtf8().constData(), 1); }
  ~OwnUserStore() { ::unsetenv("XDG_CONFIG_HOME"); }

 private:
  QTemporaryDir dir_;
};

std::string Address(const char* scheme, const ScriptedHttpServer& server) {
  return scheme + server.Url("/cam").substr(std::string("http://").size()) + kAwkwardQuery;
}

HttpScript MultipartScript() {
  HttpScript script;
  script.Send(testpeers::MultipartHead()).Send(testpeers::MultipartOpening());
  for (size_t i = 0; i < Frames().size(); ++i) {
    if (i > 0) script.WaitGate(std::to_string(i));
    script.Send(testpeers::MultipartPart(Frames()[i]));
  }
  return script.Stall();
}

HttpScript FramedScript() {
  HttpScript script;
  script.Send(testpeers::FramedHead());
  for (size_t i = 0; i < Frames().size(); ++i) {
    if (i > 0) script.WaitGate(std::to_string(i));
    script.Send(testpeers::FramedFrame(Frames()[i]));
  }
  return script.Stall();
}

HttpScript Still(size_t frame) { return HttpScript::Reply("HTTP/1.0 200 OK", {"Content-Type: image/jpeg"}, Frames()[frame]); }

const Source kSources[] = {
    {"multipart",
     [](ScriptedHttpServer& server, FakeElmoCamera&) {
       server.Play("/cam", MultipartScript());
       return Camera{Address("mjpg://", server), [&server](size_t i) { server.OpenGate(std::to_string(i)); }};
     }},
    {"framed",
     [](ScriptedHttpServer& server, FakeElmoCamera&) {
       server.Play("/cam", FramedScript());
       return Camera{Address("aviosys://", server), [&server](size_t i) { server.OpenGate(std::to_string(i)); }};
     }},
    {"polled",
     [](ScriptedHttpServer& server, FakeElmoCamera&) {
       server.Play("/cam", Still(0));
       return Camera{Address("http://", server), [&server](size_t i) { server.Play("/cam", Still(i)); }};
     }},
    {"elmo",
     [](ScriptedHttpServer&, FakeElmoCamera& elmo) {
       // The camera paces its datagrams itself: each grab waits for the next one.
       std::vector<FakeElmoCamera::Datagram> datagrams;
       for (const std::string& frame : Frames()) datagrams.push_back({FakeElmoCamera::ImagePacket(frame)});
       elmo.SetStream(datagrams, std::chrono::milliseconds(300));
       return Camera{"elmo://viewer:p|w=%25@127.0.0.1:" + std::to_string(elmo.Port()), [](size_t) {}};
     }},
};

class FramixCaptureTest : public ::testing::TestWithParam<Source> {
 protected:
  FramixCaptureTest() {
    RegisterCaptureSources();
    capture_ = std::make_unique<FramixCapture>();
    capture_->Resize = [this](bool& changed) {
      if (changed) ++sizeChanges_;
    };
  }
  ~FramixCaptureTest() override { capture_.reset(); }  // readers go before the cameras

  OwnUserStore store_;
  ScriptedHttpServer server_;
  FakeElmoCamera elmo_;
  std::unique_ptr<FramixCapture> capture_;
  int sizeChanges_ = 0;
};

TEST_P(FramixCaptureTest, GrabsDistinctFramesResizesOncePerSizeAndFlips) {
  Camera camera = GetParam().start(server_, elmo_);
  ASSERT_TRUE(capture_->Connect("Network device", "URL=" + EscapeParameter(camera.address))) << capture_->LastError();
  EXPECT_EQ(capture_->Parameters(), "URL=" + EscapeParameter(camera.address));
  EXPECT_EQ(GetParameter(capture_->Parameters(), "URL"), camera.address);
  EXPECT_EQ(capture_->Picture().Width(), 32);
  EXPECT_EQ(capture_->Picture().Height(), 24);
  EXPECT_EQ(testing::TopLeftBlue(capture_->Picture()), 0);
  EXPECT_EQ(sizeChanges_, 1);

  camera.release(1);
  ASSERT_TRUE(capture_->GetFrame());
  EXPECT_EQ(capture_->VideoWidth(), 48);
  EXPECT_EQ(capture_->VideoHeight(), 36);
  EXPECT_EQ(capture_->Picture().Width(), 48);
  EXPECT_EQ(sizeChanges_, 2);

  capture_->SetFlip(1);
  EXPECT_EQ(capture_->Flip(), 1);
  camera.release(2);
  ASSERT_TRUE(capture_->GetFrame());
  EXPECT_EQ(capture_->Picture().Width(), 48);
  EXPECT_GT(testing::TopLeftBlue(capture_->Picture()), 200);  // the white half is on the left now
  EXPECT_EQ(sizeChanges_, 2);
  EXPECT_FALSE(capture_->Working());
}

INSTANTIATE_TEST_SUITE_P(Cameras, FramixCaptureTest, ::testing::ValuesIn(kSources),
                         [](const ::testing::TestParamInfo<Source>& info) { return std::string(info.param.name); });

TEST(FramixBuiltInPictureTest, ShowsThePictureAndKeepsIt) {
  OwnUserStore store;
  RegisterCaptureSources();
  FramixCapture capture;
  int sizeChanges = 0;
  capture.Resize = [&sizeChanges](bool& changed) { sizeChanges += changed ? 1 : 0; };
  EXPECT_TRUE(capture.Picture().IsEmpty());
  EXPECT_EQ(capture.DriverCount(), 1);
  ASSERT_TRUE(capture.Connect("Error", BuiltInPictureParameters(kPictureNoSource))) << capture.LastError();
  const DIBSection* first = &capture.Picture();
  EXPECT_EQ(first->Width(), 352);
  EXPECT_EQ(first->Height(), 288);
  capture.SetFlip(3);
  EXPECT_TRUE(capture.GetFrame());
  EXPECT_EQ(&capture.Picture(), first);
  EXPECT_EQ(sizeChanges, 1);
  EXPECT_EQ(capture.Parameters(), "");
  EXPECT_EQ(capture.Widget(), &capture.Control());
}

// A new address that fails asks through the program's message box whether to try another.
TEST(FramixQuestionTest, FailedAddressAsksThroughTheMessageBox) {
  OwnUserStore store;
  RegisterCaptureSources();
  ScriptedHttpServer server;
  server.Play("/cam", Still(0));
  FramixCapture capture;
  ASSERT_TRUE(capture.Connect("Network device", "URL=" + server.Url("/cam")));
  capture.Control().SetAddressDialog([&server](const std::string&) { return server.Url("/gone"); });
  FakeMessageService boxes;
  boxes.QueueAnswer(msgbox::kNo);
  ScopedMessageService scoped(boxes);
  capture.Control().ShowDialog(DialogSource);
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_EQ(boxes.Requests()[0].style, msgbox::kYesNo | msgbox::kCritical);
  EXPECT_NE(boxes.Requests()[0].prompt.find("404"), std::string::npos) << boxes.Requests()[0].prompt;
  EXPECT_EQ(capture.Parameters(), "URL=" + server.Url("/cam"));  // No keeps the old address
}

// The registered Elmo reader logs in with the per-user word, or "teal" while that is unset, when
// it is given an address without a user.
TEST(ElmoLoginTest, CameraReceivesThePerUserWordOrTheDefault) {
  OwnUserStore store;
  for (const std::string& stored : {std::string(), std::string("kestrel9")}) {
    SCOPED_TRACE(stored);
    if (!stored.empty()) RegistryWriteValue(kHKeyCurrentUser, kVorlaneKeyPath, "ElmoDefaultLogin", stored);
    const std::string expected = stored.empty() ? "teal" : stored;
    EXPECT_EQ(ElmoDefaultLogin(), expected);
    RegisterCaptureSources();
    FakeElmoCamera elmo;
    elmo.SetStream({{FakeElmoCamera::ImagePacket(Jpeg(32, 24))}});
    {
      std::unique_ptr<netcapture::ImageCap> reader = Create<netcapture::ImageCap>(netcapture::kProgIdElmo4);
      PropertySet options;
      options.WriteProperty("Address", PropertyValue::String("127.0.0.1"));
      options.WriteProperty("Port", PropertyValue::Integer(static_cast<int16_t>(elmo.Port())));
      ASSERT_TRUE(reader->connect(options.Contents()));
      reader->Disconnect();
    }
    ASSERT_FALSE(elmo.Commands().empty());
    const std::string login = elmo.Commands()[0];
    EXPECT_NE(login.find(expected + std::string(1, '\0')), std::string::npos);
    if (!stored.empty()) {
      EXPECT_EQ(login.find("teal"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace vorlane
