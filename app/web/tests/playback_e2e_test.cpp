// Web playback in the harness program with a stills folder the test writes, asked by curl and by
// raw sockets on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>

#include "app/web/tests/multipart_reader.h"
#include "imaging/dib_section.h"
#include "imaging/intel_jpeg_library.h"
#include "platform/files/files.h"
#include "sockserver/tests/test_support.h"
#include "testpeers/temp_folder.h"
#include "tools/tests/peer_process.h"

namespace vorlane::test {
namespace {

// A harness playing a five-still day, 11 December 2026; with `gated` its loads wait for a file.
class PlaybackHarness {
 public:
  // The day is written before the program starts. The five stills are flat pictures whose bytes
  // hold 0, 50, 100, 150 and 200 in time order, so a reply's shade tells which still it is: the
  // one of 12:00 is 150.
  explicit PlaybackHarness(bool gated) : port_(testpeers::FreeLoopbackPort()) {
    const std::string day = folder_.Path() + "/Stills/261211";
    MakePath(day);
    int shade = 0;
    for (const char* time : {"080000", "080030", "091500", "120000", "170000"}) {
      DIBSection picture;
      picture.Create(32, 24);
      for (uint8_t& byte : picture.Bits()) byte = static_cast<uint8_t>(shade);
      shade += 50;
      Bytes jpeg;
      SaveJPGToBytes(picture, jpeg, 90);
      WriteFileBytes(day + "/261211" + time + "0.jpg", jpeg);
    }
    gate_ = folder_.Path() + "/gate";
    std::vector<std::string> argv{std::getenv("WEB_HARNESS"), "--port", std::to_string(port_), "--stills",
                                  folder_.Path() + "/Stills/"};
    // Only the gate's path is handed over; the file does not exist until OpenGate writes it.
    if (gated) argv.insert(argv.end(), {"--load-gate", gate_});
    harness_ = std::make_unique<testpeers::PeerProcess>(argv);
  }
  bool Ready() { return harness_->WaitForPort(port_); }
  void OpenGate() { WriteFileBytes(gate_, Bytes{}); }
  uint16_t Port() const { return port_; }

  std::string Fetch(const std::string& path) {
    return Curl({"-s", "-i", "http://127.0.0.1:" + std::to_string(port_) + path}).output;
  }
  // Opens a session on the day; later requests carry its ID and Key.
  void OpenSession() {
    const std::string page = Fetch("/playback/index.htm?date=2026-12-11");
    std::smatch id;
    std::smatch key;
    // A failed ASSERT leaves only this method, so session_ stays empty and the calling test goes
    // on.
    ASSERT_TRUE(std::regex_search(page, id, std::regex("SessionID = \"(\\d+)\"")));
    ASSERT_TRUE(std::regex_search(page, key, std::regex("SessionKey = \"(\\d+)\"")));
    session_ = "ID=" + std::string(id[1]) + "&Key=" + std::string(key[1]);
  }
  std::string Cgi(const std::string& path, const std::string& extra = "") {
    // The number rises with each request because a repeated "uniq" is taken as a browser reload
    // and makes no step.
    return Fetch("/playback/" + path + "?" + session_ + "&uniq=" + std::to_string(++uniq_) + extra);
  }
  std::string CgiRequest(const std::string& path) {
    return "GET /playback/" + path + "?" + session_ + "&uniq=" + std::to_string(++uniq_) + " HTTP/1.0\r\n\r\n";
  }

 private:
  // Declared before harness_, so it is destroyed after it and the folder outlives the process
  // object.
  testing::TempFolder folder_;
  std::string gate_;
  uint16_t port_;
  std::unique_ptr<testpeers::PeerProcess> harness_;
  std::string session_;
  int uniq_ = 0;
};

std::string Body(const std::string& reply) { return reply.substr(reply.find("\r\n\r\n") + 4); }

// The still's shade as the picture decodes; -1 when it is no JPEG.
int Shade(const std::string& reply) {
  DIBSection picture;
  if (!LoadJPGFromBytes(picture, ToBytes(Body(reply)))) return -1;
  return picture.Bits()[0];
}

// JPEG coding may shift a shade a little. Six either way allows for that and still keeps
// neighbours 50 apart distinct: 150 accepts 144 to 156.
bool Near(int shade, int expected) { return shade >= expected - 6 && shade <= expected + 6; }

TEST(WebPlaybackEndToEndTest, WalksADayAndPlaysItsStream) {
  PlaybackHarness harness(false);
  ASSERT_TRUE(harness.Ready());
  harness.OpenSession();
  EXPECT_NE(harness.Cgi("load.cgi", "&year=2026&month=12&day=11&force=yes").find("Content-Type: image/gif"),
            std::string::npos);
  EXPECT_TRUE(Near(Shade(harness.Cgi("postreload.cgi")), 0));
  EXPECT_TRUE(Near(Shade(harness.Cgi("image.cgi", "&action=next")), 50));
  EXPECT_TRUE(Near(Shade(harness.Cgi("image.cgi", "&action=previous")), 0));
  EXPECT_TRUE(Near(Shade(harness.Cgi("image.cgi", "&action=last")), 200));
  EXPECT_TRUE(Near(Shade(harness.Cgi("image.cgi", "&action=first")), 0));
  // Minute 600 is 10:00. No still was taken then, so the next one is shown: 12:00, index 3, shade
  // 3 * 50 = 150.
  EXPECT_TRUE(Near(Shade(harness.Cgi("specframe.cgi", "&timecode=600")), 150));
  EXPECT_NE(harness.Cgi("info.cgi").find("Time: 12:00"), std::string::npos);
  const std::string timeline = Body(harness.Cgi("timeline.cgi"));
  // Signature, then width and height with the low byte first: 0xE4 + 256 * 1 = 484, and 16. The
  // explicit length 10 keeps the closing zero byte in the string.
  EXPECT_EQ(timeline.substr(0, 10), std::string("GIF87a\xE4\x01\x10\x00", 10));

  Client stream(harness.Port());
  ASSERT_EQ(stream.Send(harness.CgiRequest("stream.cgi")), 0);
  std::vector<std::string> seen;  // "Image n" or the part's type
  MultipartReader reader([&](const StreamPartSeen& part) {
    const std::string type = part.Header("Frame-Type");
    seen.push_back(type == "Image" ? "Image " + part.Header("Frame-Index") : type);
  });
  harness.Cgi("action.cgi", "&action=first");
  bool played = false;
  while (seen.empty() || seen.back() != "AtEnd") {
    const std::string bytes = stream.Read(1);
    // An empty read ends the loop, so a stream that stops early fails in the comparison below
    // instead of looping on.
    if (bytes.empty()) break;
    ASSERT_TRUE(reader.Feed(bytes)) << reader.Error();
    // The stream opens on the current still (12:00); play starts once "first" has shown.
    if (!played && !seen.empty() && seen.back() == "Image 0") {
      harness.Cgi("action.cgi", "&action=play");
      played = true;
    }
  }
  // Parts before still 0, such as the opening one, are left out; if it never came, the range is
  // empty and the comparison fails.
  const auto first = std::find(seen.begin(), seen.end(), "Image 0");
  EXPECT_EQ(std::vector<std::string>(first, seen.end()),
            (std::vector<std::string>{"Image 0", "Image 1", "Image 2", "Image 3", "Image 4", "AtEnd"}));
}

TEST(WebPlaybackEndToEndTest, AWaitForALoadHoldsNoOtherClient) {
  PlaybackHarness harness(true);
  ASSERT_TRUE(harness.Ready());
  harness.OpenSession();
  Client waiting(harness.Port());
  // The reply is not read until the gate is open, so the requests that follow run while this one
  // is pending.
  ASSERT_EQ(waiting.Send(harness.CgiRequest("postreload.cgi")), 0);
  EXPECT_TRUE(harness.Fetch("/image.jpg").starts_with("HTTP/1.0 200 OK\r\n"));
  EXPECT_TRUE(harness.Cgi("image.cgi").find("Content-Type: image/gif") != std::string::npos);  // please wait
  harness.OpenGate();
  const std::string still = waiting.ReadAll();
  EXPECT_TRUE(still.starts_with("HTTP/1.0 200 OK\r\n"));
  EXPECT_TRUE(Near(Shade(still), 0));
}

}  // namespace
}  // namespace vorlane::test
