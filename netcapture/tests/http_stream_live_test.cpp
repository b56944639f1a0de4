// MJpg and AMJpg against ScriptedHttpServer: the same behaviour over both stream formats.
#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "netcapture/http_stream_reader.h"
#include "netcapture/tests/reader_test_support.h"
#include "netcapture/vlcap_errors.h"
#include "platform/time/clock.h"
#include "testpeers/camera_streams.h"
#include "testpeers/scripted_http_server.h"

namespace vorlane::netcapture {
namespace {

using namespace std::chrono_literals;
using namespace testing;
using testpeers::HttpScript;

// One stream format: how its reply starts, how an image is framed, and what the reader returns.
struct Format {
  const char* name;
  std::function<std::unique_ptr<ImageCap>(HttpReaderOptions)> make;
  std::string head;
  std::string opening;
  std::function<std::string(const std::string&)> frame;
  std::string returnedSuffix;  // what the reader keeps after each image
};

const Format kMultipart{"MJpg", [](HttpReaderOptions o) { return std::make_unique<MJpg>(o); },
                        testpeers::MultipartHead(), testpeers::MultipartOpening(),
                        [](const std::string& image) { return testpeers::MultipartPart(image); }, "\r\n"};
const Format kFramed{"AMJpg", [](HttpReaderOptions o) { return std::make_unique<AMJpg>(o); },
                     testpeers::FramedHead(), "", [](const std::string& image) { return testpeers::FramedFrame(image); },
                     ""};

void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }

std::string Image(int number) { return testpeers::FakeJpeg("frame " + std::to_string(number)); }

// Moves 6 s on once the reader has noted its first-image deadline and checked the first chunk.
class LateClock final : public Clock {
 public:
  std::chrono::system_clock::time_point Now() const override { return {}; }
  std::chrono::steady_clock::time_point Monotonic() const override {
    return std::chrono::steady_clock::time_point{} + (++readings_ > 2 ? 6s : 0s);
  }

 private:
  mutable std::atomic<int> readings_{0};
};

class HttpStreamLive : public ::testing::TestWithParam<Format> {
 protected:
  const Format& format() const { return GetParam(); }

  std::unique_ptr<ImageCap> Reader(HttpReaderOptions options = {}) {
    auto reader = format().make(options);
    reader->SetEvents(&events_);
    return reader;
  }
  HttpScript Opening() const { return HttpScript().Send(format().head + format().opening); }
  std::string Returned(int number) const { return Image(number) + format().returnedSuffix; }
  Bytes StreamOption() const { return UrlOption(server_.Url("/stream")); }

  std::optional<ComError> ConnectError(ImageCap& reader) {
    return Raised([&] { reader.connect(StreamOption()); });
  }

  testpeers::ScriptedHttpServer server_;
  CountingEvents events_;
};

TEST_P(HttpStreamLive, DeliversDistinctFramesInOrderUntilTheStreamEnds) {
  server_.Play("/stream", Opening()
                              .Send(format().frame(Image(1)))
                              .WaitGate("2")
                              .Send(format().frame(Image(2)))
                              .WaitGate("3")
                              .Send(format().frame(Image(3)))
                              .WaitGate("end"));
  auto reader = Reader();
  ASSERT_TRUE(reader->connect(StreamOption()));
  EXPECT_TRUE(reader->Connected());
  EXPECT_EQ(Text(reader->JpgData()), Returned(1));
  server_.OpenGate("2");
  EXPECT_EQ(Text(reader->JpgData()), Returned(2));
  server_.OpenGate("3");
  EXPECT_EQ(Text(reader->JpgData()), Returned(3));
  EXPECT_TRUE(Eventually([&] { return events_.pictures == 3; }));  // raised after storing

  const auto request = server_.Requests().at(0);
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.version, "HTTP/1.1");
  EXPECT_EQ(request.Header("User-Agent"), "Quentor Image Capture object");

  server_.OpenGate("end");
  EXPECT_TRUE(Eventually([&] { return !reader->Connected(); }));
  EXPECT_EQ(Raised([&] { reader->JpgData(); })->number, VLCapErrorNotConnected);
}

TEST_P(HttpStreamLive, FirstImageCompletingAfterTheDeadlineFails) {
  const std::string first = format().frame(Image(1));
  server_.Play("/stream", Opening().Send(first.substr(0, 10)).WaitGate("rest").Send(first.substr(10)).Stall());
  LateClock clock;
  auto reader = Reader({.clock = &clock});
  auto connecting = std::async(std::launch::async, [&] { return ConnectError(*reader); });
  ASSERT_TRUE(server_.WaitForRequests(1));
  std::this_thread::sleep_for(50ms);  // lets the first chunk arrive; the outcome does not depend on it
  server_.OpenGate("rest");
  const auto error = connecting.get();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->number, VLCapErrorImageTimeout);
  EXPECT_EQ(error->text, "Failed to receive the first image");
  EXPECT_FALSE(reader->Connected());
}

TEST_P(HttpStreamLive, ConnectErrors) {
  const std::string partial = format().frame(Image(1)).substr(0, 12);
  server_.Play("/closed", Opening().Send(partial));
  server_.Play("/reset", Opening().Send(partial).Reset());
  server_.Play("/denied", HttpScript().Send("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"cam\"\r\n"
                                            "Content-Length: 12\r\n\r\nUnauthorized"));
  struct Case {
    std::string url;
    long number;
    const char* text;
  } const cases[] = {
      {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/stream", VLCapErrorConnectFailed,
       "Failed to connect to the HTTP server."},
      {server_.Url("/closed"), VLCapErrorImageTimeout, "Failed to receive the first image"},
      {server_.Url("/reset"), VLCapErrorDisconnected, "Disconnected while recieving data"},
      {server_.Url("/denied"), VLCapErrorConnectFailed, "Invalid username and password"},
      {"ftp://127.0.0.1/stream", VLCapErrorDeviceNotFound, "Failed to initialise the HTTP session"},
      {"http://:80/stream", VLCapErrorDeviceNotFound, "Invalid hostname"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto reader = Reader();
    const auto error = Raised([&] { reader->connect(UrlOption(c.url)); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number, c.number);
    EXPECT_EQ(error->text, c.text);
    EXPECT_FALSE(reader->Connected());
  }
}

TEST_P(HttpStreamLive, SilenceEndsTheStream) {
  server_.Play("/stream", Opening().Send(format().frame(Image(1))).Stall());
  auto reader = Reader({.timeouts = {.connect = 10s, .receive = 200ms}});
  ASSERT_TRUE(reader->connect(StreamOption()));
  EXPECT_TRUE(Eventually([&] { return !reader->Connected(); }));
  EXPECT_EQ(Raised([&] { reader->JpgData(); })->number, VLCapErrorNotConnected);
}

TEST_P(HttpStreamLive, DisconnectAndReleaseActAtOnceOnASilentStream) {
  server_.Play("/stream", Opening().Send(format().frame(Image(1))).Stall());
  const HttpReaderOptions patient{.timeouts = {.connect = 10s, .receive = std::chrono::hours(1)}};
  auto reader = Reader(patient);
  ASSERT_TRUE(reader->connect(StreamOption()));
  reader->Disconnect();
  EXPECT_TRUE(Eventually([&] { return !reader->Connected(); }));
  EXPECT_EQ(Raised([&] { reader->JpgData(); })->number, VLCapErrorNotConnected);

  auto receiving = Reader(patient);
  ASSERT_TRUE(receiving->connect(StreamOption()));
  receiving.reset();  // a hang here fails by the test time-out
}

TEST_P(HttpStreamLive, DisconnectBeforeConnectStillConnectsThenEnds) {
  server_.Play("/stream", Opening().Send(format().frame(Image(1))).Send(format().frame(Image(2))).Stall());
  auto reader = Reader();
  reader->Disconnect();
  EXPECT_TRUE(reader->connect(StreamOption()));
  EXPECT_TRUE(Eventually([&] { return !reader->Connected(); }));
}

INSTANTIATE_TEST_SUITE_P(MJpgLive, HttpStreamLive, ::testing::Values(kMultipart),
                         [](const auto&) { return std::string("Multipart"); });
INSTANTIATE_TEST_SUITE_P(AMJpgLive, HttpStreamLive, ::testing::Values(kFramed),
                         [](const auto&) { return std::string("Framed"); });

// Multipart bodies as cameras write them, each split at many points: every image arrives.
TEST(MJpgLive, CameraStyles) {
  using testpeers::MultipartStyle;
  struct Case {
    const char* name;
    MultipartStyle style;
  } const cases[] = {
      {"CrLf", {}},
      {"LfOnly", {.newline = "\n"}},
      {"LeadingEmptyLines", {.leadingEmptyLines = 2}},
      {"NoContentLength", {.contentLength = false}},
      {"RepeatedSeparator", {.repeatSeparator = true}},
      {"FirstLineLf", {.leadingEmptyLines = 1, .firstLineLf = true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testpeers::ScriptedHttpServer server;
    const std::string body = testpeers::MultipartBody({Image(1), Image(2), Image(3)}, c.style);
    std::vector<size_t> splits;
    for (size_t at = 1; at < body.size(); at += 5) splits.push_back(at);
    server.Play("/stream", HttpScript().Send(testpeers::MultipartHead("announced")).SendSplit(body, splits).Stall());
    CountingEvents events;
    MJpg reader;
    reader.SetEvents(&events);
    ASSERT_TRUE(reader.connect(UrlOption(server.Url("/stream"))));
    ASSERT_TRUE(Eventually([&] { return events.pictures == 3; }));
    // The latest image ends with the newline before its separator line; with a first line in
    // LF the CR LF part headers are not told apart from the image.
    const std::string latest = Text(reader.JpgData());
    EXPECT_TRUE(latest.ends_with(Image(3) + c.style.newline)) << latest;
  }
}

TEST(MJpgLive, BodyWithoutSeparatorStopsAtTheCap) {
  testpeers::ScriptedHttpServer server;
  server.Play("/stream", HttpScript().Send(testpeers::MultipartHead()).EndlessBody());
  MJpg reader({.firstImage = std::chrono::hours(1)});  // slow sanitized builds reach the cap late
  const auto error = Raised([&] { reader.connect(UrlOption(server.Url("/stream"))); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->number, VLCapErrorDisconnected);
}

TEST(AMJpgLive, FrameWithoutMarkerEndsTheStream) {
  testpeers::ScriptedHttpServer server;
  server.Play("/stream", HttpScript()
                             .Send(testpeers::FramedHead() + testpeers::FramedFrame(Image(1)))
                             .WaitGate("bad")
                             .Send(testpeers::FramedFrame(Image(2), "#*"))
                             .Stall());
  AMJpg reader;
  ASSERT_TRUE(reader.connect(UrlOption(server.Url("/stream"))));
  server.OpenGate("bad");
  EXPECT_TRUE(Eventually([&] { return !reader.Connected(); }));
}

}  // namespace
}  // namespace vorlane::netcapture
