#include <gtest/gtest.h>

#include "imaging/intel_jpeg_library.h"
#include "netcapture/jpg_reader.h"
#include "netcapture/tests/reader_test_support.h"
#include "netcapture/vlcap_errors.h"
#include "testpeers/scripted_http_server.h"

namespace vorlane::netcapture {
namespace {

using namespace std::chrono_literals;
using namespace testing;
using testpeers::HttpScript;

std::string SmallJpeg() {
  DIBSection picture;
  picture.Create(8, 6);
  Bytes bytes;
  SaveJPGToBytes(picture, bytes, 80);
  return Text(bytes);
}

class JpgReader : public ::testing::Test {
 protected:
  JpgReader() { reader_.SetEvents(&events_); }
  Bytes Option(const std::string& path) const { return UrlOption(server_.Url(path)); }

  testpeers::ScriptedHttpServer server_;
  CountingEvents events_;
  Jpg reader_{{.timeouts = {.connect = 10s, .receive = 300ms}}};
};

TEST_F(JpgReader, EveryFetchSendsTheRequestAgain) {
  server_.Play("/image.jpg", HttpScript::Reply("HTTP/1.1 200 OK", {"Content-Type: image/jpeg"}, "picture"));
  ASSERT_TRUE(reader_.connect(Option("/image.jpg?size=2")));
  EXPECT_FALSE(reader_.Connected());
  EXPECT_EQ(Text(reader_.JpgData()), "picture");
  EXPECT_EQ(Text(reader_.JpgData()), "picture");
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].target, "/image.jpg?size=2");
  EXPECT_EQ(requests[1].Header("User-Agent"), "Quentor Image Capture object");
}

TEST_F(JpgReader, EmptyBodyGivesNoBytes) {
  server_.Play("/empty", HttpScript::Reply("HTTP/1.1 200 OK"));
  ASSERT_TRUE(reader_.connect(Option("/empty")));
  EXPECT_TRUE(reader_.JpgData().empty());
}

TEST_F(JpgReader, FetchFailures) {
  server_.Play("/silent-head", HttpScript().Stall());
  server_.Play("/silent-body", HttpScript().SendHead("HTTP/1.1 200 OK", {"Content-Length: 100"}).Send("abc").Stall());
  struct Case {
    std::string path;
    const char* text;
  } const cases[] = {
      {"/silent-head", "Failed to connect to the HTTP server."},
      {"/silent-body", "Disconnected while recieving data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_TRUE(reader_.connect(Option(c.path)));
    const auto error = Raised([&] { reader_.JpgData(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number, VLCapErrorDisconnected);
    EXPECT_EQ(error->text, c.text);
  }
}

TEST_F(JpgReader, FetchWithoutAPreparedRequestFails) {
  server_.Play("/image.jpg", HttpScript::Reply("HTTP/1.1 200 OK", {}, "picture"));
  auto fetchError = [&] { return Raised([&] { reader_.JpgData(); }); };
  EXPECT_EQ(fetchError()->number, VLCapErrorDisconnected);
  EXPECT_EQ(fetchError()->text, "Failed to connect to the HTTP server.");
  ASSERT_TRUE(reader_.connect(Option("/image.jpg")));
  reader_.Disconnect();
  EXPECT_EQ(fetchError()->number, VLCapErrorDisconnected);
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(JpgReader, ConnectNeedsAUsableUrl) {
  EXPECT_FALSE(reader_.connect({}));
  EXPECT_FALSE(reader_.connect(Options({{"Address", "127.0.0.1"}})));
  EXPECT_EQ(Raised([&] { reader_.connect(UrlOption("elmo://127.0.0.1")); })->number, VLCapErrorDeviceNotFound);
  EXPECT_EQ(Raised([&] { reader_.connect(Bytes{'n', 'o', 't'}); })->number, err::kInvalidProperty);
}

TEST_F(JpgReader, CallbackDecodesAndRaisesPictureReady) {
  server_.Play("/image.jpg", HttpScript::Reply("HTTP/1.1 200 OK", {}, SmallJpeg()));
  server_.Play("/text", HttpScript::Reply("HTTP/1.1 200 OK", {}, "not a picture"));
  ASSERT_TRUE(reader_.connect(Option("/image.jpg")));
  reader_.Callback();
  ASSERT_NE(reader_.Picture(), nullptr);
  EXPECT_EQ(reader_.Picture()->Width(), 8);
  EXPECT_EQ(events_.pictures, 1);

  ASSERT_TRUE(reader_.connect(Option("/text")));
  const auto error = Raised([&] { reader_.Callback(); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->number, kJpegError);
  EXPECT_EQ(events_.pictures, 1);
}

}  // namespace
}  // namespace vorlane::netcapture
