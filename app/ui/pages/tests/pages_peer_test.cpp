// The video page on the real capture control with a loopback camera, and the web server page
// starting and stopping the program's web front end, fetched with curl.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QProcess>

#include "app/common/message_box.h"
#include "app/devices/capture_sources.h"
#include "app/devices/framix_capture.h"
#include "app/settings/settings.h"
#include "app/ui/kit/number_box.h"
#include "app/ui/pages/tests/page_fakes.h"
#include "app/ui/pages/video_page.h"
#include "app/ui/pages/web_pages.h"
#include "app/web/queued_poster.h"
#include "app/web/web_front_end.h"
#include "capture/capture_types.h"
#include "capture/parameters.h"
#include "testpeers/scripted_http_server.h"
#include "tools/tests/peer_process.h"

namespace vorlane::testing {
namespace {

using testpeers::HttpScript;
using testpeers::ScriptedHttpServer;

// Runs two settings pages against working peers instead of fakes. In the first test a loopback
// HTTP server hands out a JPEG that Jpeg() builds in memory, and the picture size read back from
// the capture control proves that it came through. In the second the page starts and stops the web
// front end, and a curl process reports what an outside client gets. That server answers on the
// test's own thread, so Status() must keep the event loop running while curl waits.
std::string Jpeg(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // A new QImage holds uninitialised pixels, so it is filled before encoding.
  image.fill(qRgb(40, 90, 160));
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 90);
  return data.toStdString();
}

TEST(VideoSetPeerTest, PickingTheNetworkDeviceConnectsTheLoopbackCamera) {
  FakeMessageService messages;
  ScopedMessageService boxes(messages);
  RegisterCaptureSources();
  ScriptedHttpServer camera;
  camera.Play("/cam.jpg", HttpScript::Reply("HTTP/1.0 200 OK", {"Content-Type: image/jpeg"}, Jpeg(64, 48)));
  FramixCapture capture;
  std::vector<std::string> calls;
  RecordingPageEngine engine(calls);
  Settings settings;
  // Matches no device, so finding the network device here afterwards shows that PickSource()
  // stored it.
  settings.Driver = "none yet";
  settings.DriverParameters = "URL=" + EscapeParameter(camera.Url("/cam.jpg"));
  VideoSet page(PageServices{.settings = &settings, .engine = &engine, .capture = &capture});
  page.Load();
  const int network = page.DriverList()->findText(kNetworkDevice);
  // findText() returns -1 when the entry is missing, and the test must stop before that reaches
  // PickSource().
  ASSERT_GE(network, 0);
  page.PickSource(network);
  // The streamed text is evaluated only when the check fails, which means there is a request for
  // front() to return.
  EXPECT_TRUE(messages.Requests().empty()) << messages.Requests().front().prompt;
  EXPECT_EQ(settings.Driver, kNetworkDevice);
  EXPECT_TRUE(engine.State().DeviceConnected);
  EXPECT_TRUE(page.ReconnectButton()->isHidden());
  ASSERT_TRUE(capture.GetFrame());
  // 64 by 48 is the size passed to Jpeg() above.
  EXPECT_EQ(capture.Picture().Width(), 64);
  EXPECT_EQ(capture.Picture().Height(), 48);
  EXPECT_GE(camera.Requests().size(), 1u);
}

class HTTPServerSetPeerTest : public ::testing::Test {
 protected:
  // Services() runs while web_ is being built and hands out settings_ and log_, so both must stay
  // declared above web_.
  HTTPServerSetPeerTest() : web_(Services()) {}

  WebServerServices Services() {
    WebServerServices services;
    services.settings = &settings_;
    services.log = [this](const std::string& line) { log_.push_back(line); };
    services.makeBridge = [] { return std::make_unique<HTTPServer>(QueuedPoster(qApp), WebServerOptions{}); };
    services.processEvents = [] { QCoreApplication::processEvents(); };
    return services;
  }

  // curl's status code for the address, or "000" when it could not connect; window messages run
  // meanwhile, since the server answers on this thread.
  static std::string Status(const std::string& url) {
    QProcess curl;
    QEventLoop loop;
    QObject::connect(&curl, &QProcess::finished, &loop, &QEventLoop::quit);
    curl.start("curl", {"-s", "-o", "/dev/null", "-w", "%{http_code}", "--max-time", "20",
                        QString::fromStdString(url)});
    // A process that fails to start does not emit finished, so entering the loop would wait
    // forever.
    if (!curl.waitForStarted()) return "no curl";
    // Blocking on the process here would also block the server, and curl would run into its 20
    // second limit. The loop serves the sockets and ends when curl finishes.
    loop.exec();
    return curl.readAllStandardOutput().toStdString();
  }

  Settings settings_;
  std::vector<std::string> log_;
  WebFrontEnd web_;
};

TEST_F(HTTPServerSetPeerTest, SaveStartsAndStopsTheServer) {
  const uint16_t port = testpeers::FreeLoopbackPort();
  const std::string style = "http://127.0.0.1:" + std::to_string(port) + "/style.css";
  // Starts switched off and with another address and port, so the click turns the server on and
  // the saved values can only come from the page.
  settings_.ServerHTTPEnabled = false;
  settings_.ServerHTTPAddress = "0.0.0.0";
  settings_.ServerHTTPPort = 80;
  HTTPServerSet page(PageServices{.settings = &settings_, .web = &web_});
  page.Load();
  page.EnableServer()->click();
  page.ServerAddress()->setCurrentIndex(1);  // "127.0.0.1 (Local machine only)"
  page.ServerPort()->SetValue(port);
  page.Save();
  EXPECT_EQ(settings_.ServerHTTPAddress, "127.0.0.1");
  EXPECT_EQ(Status(style), "200");

  page.EnableServer()->click();  // off
  page.Save();
  EXPECT_FALSE(settings_.ServerHTTPEnabled);
  // No connection at all, so the port is really closed and not just answering with an error.
  EXPECT_EQ(Status(style), "000");
}

}  // namespace
}  // namespace vorlane::testing
