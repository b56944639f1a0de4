#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "capture/tests/capture_test_support.h"
#include "netcapture/netcapture.h"
#include "platform/core/objects.h"
#include "testpeers/camera_streams.h"
#include "testpeers/fake_elmo_camera.h"
#include "testpeers/scripted_http_server.h"

namespace vorlane {
namespace {

using testing::ControlFixture;
using testpeers::HttpScript;
using testpeers::ScriptedHttpServer;

// A 32 x 24 JPEG of one colour, told apart by its blue level.
std::string SolidJpeg(int blue) {
  QImage image(32, 24, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, blue));
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 95);
  return data.toStdString();
}

int Blue(const VLFramix& control) { return (testing::TopLeftBlue(*control.Picture()) + 8) / 16 * 16; }

class CaptureStreams : public ControlFixture {
 protected:
  CaptureStreams() {
    netcapture::RegisterNetCapture();
    control_->SetAddressDialog([this](const std::string&) { return nextAddress_; });
    control_->SetErrorQuestion([](const std::string&) { return false; });
  }
  ~CaptureStreams() override {
    control_.reset();  // readers go before the cameras
    for (const char* id : {netcapture::kProgIdMJpg, netcapture::kProgIdAMJpg, netcapture::kProgIdJpg,
                           netcapture::kProgIdElmo4})
      Unregister(id);
  }

  // Moves the network source to the address the way the address dialog does, without Disconnect.
  bool ChangeAddress(const std::string& url) {
    nextAddress_ = url;
    control_->ShowDialog(DialogSource);
    return control_->Parameters() == "URL=" + url;
  }

  std::string nextAddress_;
};

// A multipart stream of the images; a gate before each image after the first.
HttpScript MultipartScript(const std::vector<std::string>& images, const std::string& gatePrefix) {
  HttpScript script;
  script.Send(testpeers::MultipartHead()).Send(testpeers::MultipartOpening());
  for (size_t i = 0; i < images.size(); ++i) {
    if (i > 0) script.WaitGate(gatePrefix + std::to_string(i));
    script.Send(testpeers::MultipartPart(images[i]));
  }
  return script;
}

std::string StreamAddress(const char* scheme, const ScriptedHttpServer& server, const std::string& path) {
  return scheme + server.Url(path).substr(std::string("http://").size());
}

TEST_F(CaptureStreams, EachKindOfStreamGivesDistinctFrames) {
  // One connection at a time: a new address can only connect once the old one has let go.
  ScriptedHttpServer server(1);
  server.Play("/a", MultipartScript({SolidJpeg(0), SolidJpeg(64)}, "a").Stall());
  server.Play("/b", HttpScript().Send(testpeers::FramedHead()).Send(testpeers::FramedFrame(SolidJpeg(128))).Stall());
  testpeers::FakeElmoCamera elmo;
  elmo.SetStream({{testpeers::FakeElmoCamera::ImagePacket(SolidJpeg(192))}});

  ASSERT_TRUE(control_->Connect("Network device", "URL=" + StreamAddress("MJPG://", server, "/a")));
  EXPECT_EQ(Blue(*control_), 0);
  server.OpenGate("a1");
  ASSERT_TRUE(control_->GetFrame());
  EXPECT_EQ(Blue(*control_), 64);
  EXPECT_EQ(server.Requests().size(), 1u);  // the reader was kept

  // The old stream's connection closes at the next grab, which connects the new one.
  ASSERT_TRUE(ChangeAddress(StreamAddress("AVIOSYS://", server, "/b")));
  EXPECT_EQ(Blue(*control_), 128);
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(server.Requests()[1].target, "/b");

  ASSERT_TRUE(ChangeAddress("elmo://viewer:secret@127.0.0.1:" + std::to_string(elmo.Port())));
  EXPECT_EQ(Blue(*control_), 192);
  ASSERT_FALSE(elmo.Commands().empty());
  EXPECT_NE(elmo.Commands()[0].find("viewer"), std::string::npos);
}

TEST_F(CaptureStreams, FailedConnectThenSilentFailuresUntilTheAddressChanges) {
  std::string dead;
  {
    ScriptedHttpServer gone;  // nothing listens on its port once it has gone
    dead = StreamAddress("mjpg://", gone, "/cam");
  }
  ScriptedHttpServer server;
  server.Play("/cam", MultipartScript({SolidJpeg(64)}, "").Stall());

  EXPECT_FALSE(control_->Connect("Network device", "URL=" + dead));
  EXPECT_EQ(control_->LastError(), "Error connecting to the stream: Failed to connect to the HTTP server.");
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(control_->GetFrame());
    EXPECT_EQ(control_->LastError(), "");
  }
  EXPECT_TRUE(ChangeAddress(StreamAddress("mjpg://", server, "/cam")));
  EXPECT_EQ(Blue(*control_), 64);
}

TEST_F(CaptureStreams, ALostCameraFailsGrabsUntilConnectRecovers) {
  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "reset" : "closed");
    ScriptedHttpServer server;
    HttpScript script = MultipartScript({SolidJpeg(64)}, "").WaitGate("drop");
    if (reset) script.Reset();
    server.Play("/cam", script);
    const std::string url = "URL=" + StreamAddress("mjpg://", server, "/cam");
    ASSERT_TRUE(control_->Connect("Network device", url));
    const auto last = control_->Picture();
    server.OpenGate("drop");
    for (int i = 0; i < 2; ++i) {
      EXPECT_FALSE(control_->GetFrame());
      EXPECT_EQ(control_->Picture(), last);
    }
    // The camera is back: Connect lets the dead reader go and a new one connects.
    server.Play("/cam", MultipartScript({SolidJpeg(128)}, "").Stall());
    EXPECT_TRUE(control_->Connect("Network device", url)) << control_->LastError();
    EXPECT_EQ(Blue(*control_), 128);
    EXPECT_EQ(server.Requests().size(), 2u);
    control_->Disconnect();
  }
}

}  // namespace
}  // namespace vorlane
