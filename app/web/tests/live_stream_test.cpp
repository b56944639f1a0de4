// The live push stream on the recording bridge: head and part bytes, stream parameters, the
// shared encodes per tick, and the stream sessions' ends.
#include <algorithm>

#include "app/web/mjpeg_parts.h"
#include "app/web/tests/web_fixture.h"
#include "imaging/intel_jpeg_library.h"

namespace vorlane::test {
namespace {

// Heads and parts are compared byte for byte with this text, so it has to equal the boundary the
// server writes.
const std::string kBoundary = "54693cfb-2849-4ce3-8be0-f4592bde8755";

// Tests open streams with requests, send frames, and then look at the blocks the bridge recorded
// for each socket. Block 0 is the head, and every later block is one part made of three pieces:
// headers, JPEG and closing boundary. A stream that has received n frames therefore holds n + 1
// blocks.
class LiveStreamTest : public WebServerFixture {
 protected:
  LiveStreamTest() {
    EXPECT_TRUE(frame_.Create(640, 480));
    frame_.RandomiseBits(false);
  }

  // Opens a stream on the connection and returns its head.
  std::string Open(int32_t socket, const std::string& query = "") { return Get("/video.mjpg" + query, "", socket); }
  std::vector<StreamBlock>& Blocks(int32_t socket) { return bridge_->streams[socket]; }
  // The JPEG of the newest part on the connection.
  const Bytes& NewestJpeg(int32_t socket) { return *Blocks(socket).back().at(1); }
  static DIBSection Decoded(const Bytes& jpeg) {
    DIBSection picture;
    EXPECT_TRUE(LoadJPGFromBytes(picture, jpeg));
    return picture;
  }
  // Builds the expected bytes apart from the server, by the same steps of resampling and
  // compressing. The tests compare whole JPEGs, so this relies on equal input giving equal output.
  Bytes Encoded(int32_t width, int32_t height, int32_t quality) const {
    Bytes jpeg;
    if (width == frame_.Width() && height == frame_.Height()) {
      EXPECT_TRUE(SaveJPGToBytes(frame_, jpeg, quality));
    } else {
      EXPECT_TRUE(SaveJPGToBytes(*frame_.Resample(width, height), jpeg, quality));
    }
    return jpeg;
  }
  size_t LogLines(const std::string& start) const {
    return std::count_if(log_.begin(), log_.end(), [&](const std::string& line) { return line.starts_with(start); });
  }
};

TEST_F(LiveStreamTest, HeadAndPartBytesAreExact) {
  Started();
  EXPECT_EQ(Open(12),
            "HTTP/1.0 200 OK\r\nServer: Vorlane/3.1.2\r\nDate: Mon, 14 Dec 2026\r\n"
            "Content-Type: multipart/x-mixed-replace;boundary=\"" + kBoundary + "\"\r\n"
            "Pragma: no-cache\r\nCache-Control: no-cache\r\nExpires: -1\r\n\r\n--" + kBoundary + "\r\n");
  EXPECT_EQ(Blocks(12).size(), 1U);  // the first picture waits for the next tick

  SendFrame();
  ASSERT_EQ(Blocks(12).size(), 2U);
  const StreamBlock& part = Blocks(12)[1];
  ASSERT_EQ(part.size(), 3U);
  const Bytes expected = Encoded(640, 480, 75);
  EXPECT_EQ(*part[1], expected);
  EXPECT_EQ(AsText(*part[0]), "Content-Type: Image/Jpeg\r\nContent-Length: " + std::to_string(expected.size()) +
                                  "\r\nID: 12\r\nFeedSize: 640x480\r\n\r\n");
  // The boundary is sent at the end of a part, since the head already carried the one before the
  // first part.
  EXPECT_EQ(AsText(*part[2]), "\r\n--" + kBoundary + "\r\n");
  EXPECT_EQ(server_->ImageCount, 1);
}

TEST_F(LiveStreamTest, PartsFollowTheStreamParametersWithinTheirLimits) {
  struct Case {
    const char* query;
    int32_t width, height, quality;
  };
  // Width without a usable height keeps the frame's size. Out of range values are held, so -5
  // becomes 1 and 99999 becomes 4096, while 5000 x 5000 shrinks on both sides to 2896 x 2896. Text
  // that is no number counts as 0, which for quality means 75.
  const Case cases[] = {
      {"", 640, 480, 75},
      {"?quality=20&width=176&height=144", 176, 144, 20},
      {"?width=176", 640, 480, 75},
      {"?width=176&height=0", 640, 480, 75},
      {"?width=176.4&height=143.6&quality=0", 176, 144, 75},
      {"?width=99999&height=-5", 4096, 1, 75},
      {"?width=5000&height=5000", 2896, 2896, 75},
      {"?quality=500", 640, 480, 100},
      {"?quality=-3", 640, 480, 1},
      {"?width=abc&height=144&quality=high", 640, 480, 75},
      {"?width=1e300&height=2&quality=nan", 4096, 2, 75},
  };
  Started();
  // Each case has a socket of its own, 20 to 30, so a single frame serves them all.
  for (size_t i = 0; i < std::size(cases); ++i) Open(static_cast<int32_t>(20 + i), cases[i].query);
  SendFrame();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const auto socket = static_cast<int32_t>(20 + i);
    ASSERT_EQ(Blocks(socket).size(), 2U) << c.query;
    EXPECT_EQ(NewestJpeg(socket), Encoded(c.width, c.height, c.quality)) << c.query;
    // FeedSize names the frame's size, whatever size the stream asked for.
    EXPECT_NE(AsText(*Blocks(socket).back()[0]).find("FeedSize: 640x480\r\n"), std::string::npos) << c.query;
  }
}

TEST_F(LiveStreamTest, OneEncodePerSettingIsSharedByItsStreams) {
  Started();
  Open(1, "?quality=20");
  Open(2, "?quality=90");
  Open(3, "?quality=20");
  SendFrame();
  EXPECT_EQ(Blocks(1).back()[1], Blocks(3).back()[1]);  // the same bytes, not a copy
  EXPECT_NE(Blocks(1).back()[1], Blocks(2).back()[1]);
  EXPECT_NE(NewestJpeg(1), NewestJpeg(2));
  EXPECT_EQ(NewestJpeg(2), Encoded(640, 480, 90));
  EXPECT_NE(AsText(*Blocks(3).back()[0]).find("\r\nID: 3\r\n"), std::string::npos);
  // This counts pictures sent, not encodes: three streams were served from two encodings.
  EXPECT_EQ(server_->ImageCount, 3);
}

TEST_F(LiveStreamTest, TheFramesOwnEncodingServesStreamsAndPolledPicturesAtItsSize) {
  Started();
  Open(1);
  Open(2, "?quality=75");
  Open(3, "?quality=20");
  Open(4, "?quality=20");
  Open(5, "?quality=75&width=176&height=144");
  SendFrame();
  // Sockets 1 and 2 share quality 75, and 3 and 4 share 20. The resampled picture of socket 5 is
  // not made by the frame's encoder and so is not counted.
  EXPECT_EQ(frameJpeg_.EncodeCount(), 2);  // once per quality at the frame's size and tick
  // Asking again for an unchanged frame returns the stored piece, so the comparisons below are of
  // pointers, not of bytes.
  const StreamPiece at75 = frameJpeg_.Shared(frame_, 75);
  EXPECT_EQ(Blocks(1).back()[1], at75);
  EXPECT_EQ(Blocks(2).back()[1], at75);
  EXPECT_EQ(Blocks(3).back()[1], frameJpeg_.Shared(frame_, 20));
  EXPECT_EQ(Blocks(4).back()[1], Blocks(3).back()[1]);
  EXPECT_EQ(NewestJpeg(1), Encoded(640, 480, 75));
  EXPECT_EQ(NewestJpeg(3), Encoded(640, 480, 20));
  EXPECT_EQ(NewestJpeg(5), Encoded(176, 144, 75));

  EXPECT_EQ(Body(Get("/image.jpg")), AsText(*at75));
  EXPECT_EQ(Body(Get("/image.jpg?width=176&height=144")), AsText(Encoded(176, 144, 75)));
  EXPECT_EQ(frameJpeg_.EncodeCount(), 2);  // the polled picture took the frame's encoding

  SendFrame();
  EXPECT_EQ(frameJpeg_.EncodeCount(), 4);  // a new frame, encoded anew
}

TEST_F(LiveStreamTest, StreamsAreAskedAfterOnlyOnceAConnectionHasEnded) {
  Started();
  bridge_->endedConnections = 4;
  Open(1);
  Open(2);
  SendFrame();
  // One query for each of the two streams, because the bridge's count of ended connections is new
  // to the server.
  EXPECT_EQ(bridge_->statusQueries, 2);
  SendFrame();
  EXPECT_EQ(bridge_->statusQueries, 2);  // no connection ended since

  bridge_->goneSockets.insert(1);
  // The count has to change along with the gone socket, since the server does not ask about its
  // streams while the count stays the same.
  bridge_->endedConnections = 5;
  SendFrame();
  // Socket 1 holds its head and two parts; socket 2 got the third frame as well.
  EXPECT_EQ(Blocks(1).size(), 3U);
  EXPECT_EQ(Blocks(2).size(), 4U);
  EXPECT_EQ(server_->ViewerCount(), 1);
}

TEST_F(LiveStreamTest, StreamParametersChangeOnlyWhatIsAsked) {
  Started();
  Open(12, "?quality=20&width=176&height=144");
  // Only the quality is sent, so the stored 176 x 144 has to survive the change.
  const std::string reply = Get("/setstreamparams.cgi?ID=12&quality=90");
  EXPECT_EQ(reply,
            "HTTP/1.0 200 OK\r\nServer: Vorlane/3.1.2\r\nDate: Mon, 14 Dec 2026\r\nContent-Type: text/plain\r\n"
            "Content-Length: 0\r\nPragma: no-cache\r\nCache-Control: no-cache\r\nExpires: -1\r\n\r\n");
  SendFrame();
  EXPECT_EQ(NewestJpeg(12), Encoded(176, 144, 90));

  // The name of the ID parameter is matched without regard to case, and the new width joins the
  // height of 144 stored earlier.
  Get("/setstreamparams.cgi?id=12&width=320");
  SendFrame();
  EXPECT_EQ(NewestJpeg(12), Encoded(320, 144, 90));

  Get("/setstreamparams.cgi?ID=12&width=wide&height=x");  // stored as sent, read as 0
  SendFrame();
  // Both sides now read as 0, which brings back the frame's own size; the quality of 90 was not
  // touched.
  EXPECT_EQ(NewestJpeg(12), Encoded(640, 480, 90));

  // An unknown or absent ID changes nothing and gets the same empty 200 reply.
  EXPECT_EQ(Get("/setstreamparams.cgi?ID=99&quality=5"), reply);
  EXPECT_EQ(Get("/setstreamparams.cgi?quality=5"), reply);
  log_.clear();
  // An ID that is no number is a type mismatch, answered with 500 and logged once.
  EXPECT_EQ(Status(Get("/setstreamparams.cgi?ID=abc")), 500);
  EXPECT_EQ(LogLines("Error 13 "), 1U);
}

TEST_F(LiveStreamTest, PollingSessionsExpireAfterThirtyIdleSeconds) {
  settings_.ServerHTTPLogSessions = true;
  Started();
  Get("/image.jpg");
  EXPECT_EQ(log_, std::vector<std::string>{"HTTP live session opened from 127.0.0.1"});
  clock_.Advance(std::chrono::seconds(30));
  // Exactly 30 idle seconds still count as present; at 31.001 seconds the session is gone.
  EXPECT_EQ(server_->ViewerCount(), 1);
  clock_.Advance(std::chrono::seconds(1) + std::chrono::milliseconds(1));
  EXPECT_EQ(server_->ViewerCount(), 0);
  // The repeated call shows that an expired session is dropped and logged once, not at every
  // count.
  EXPECT_EQ(server_->ViewerCount(), 0);
  EXPECT_EQ(LogLines("HTTP live session expired from 127.0.0.1"), 1U);
  Get("/image.jpg");
  EXPECT_EQ(LogLines("HTTP live session opened from 127.0.0.1"), 2U);
  // The total includes the expired session, unlike the viewer count.
  EXPECT_EQ(server_->ViewerSessions().TotalCount(), 2);

  Open(12);
  clock_.Advance(std::chrono::hours(1));
  EXPECT_EQ(server_->ViewerCount(), 1);  // streams never expire by time
}

TEST_F(LiveStreamTest, AStreamEndsOnceWhicheverWayItsEndIsFound) {
  settings_.ServerHTTPLogSessions = true;
  Started();
  bridge_->sink->EndStream(12);  // no session: nothing happens
  Open(12);
  Open(13);
  bridge_->goneSockets.insert(12);
  // Here the frame finds socket 12 gone first, and the bridge's own report comes second; only one
  // of them may log the end.
  SendFrame();
  bridge_->sink->EndStream(12);
  EXPECT_EQ(LogLines("HTTP live session expired"), 1U);
  EXPECT_EQ(Blocks(12).size(), 1U);
  EXPECT_EQ(Blocks(13).size(), 2U);

  // The other order: the end is reported first, so the next frame must neither send to socket 13
  // nor log it again.
  bridge_->sink->EndStream(13);
  SendFrame();
  EXPECT_EQ(LogLines("HTTP live session expired"), 2U);
  EXPECT_EQ(Blocks(13).size(), 2U);
  EXPECT_EQ(server_->ViewerCount(), 0);
}

TEST_F(LiveStreamTest, AFailingSendEndsOnlyItsOwnSession) {
  Started();
  for (const int32_t socket : {1, 2, 3}) Open(socket);
  bridge_->failingStreams.insert(2);
  SendFrame();
  SendFrame();
  // The streams on both sides of the failing one got their head and both parts, so the failure did
  // not stop the round.
  EXPECT_EQ(Blocks(1).size(), 3U);
  EXPECT_EQ(Blocks(3).size(), 3U);
  // Two frames were sent but there is one line, because the failed session was already removed
  // before the second frame.
  EXPECT_EQ(log_, std::vector<std::string>{"Live stream on socket 2 ended: error " +
                                          std::to_string(hresult::kNoConnection) + " (Not connected)"});
  EXPECT_EQ(server_->ViewerCount(), 2);
}

TEST_F(LiveStreamTest, StreamsAreCappedAndGoneOnesMakeRoom) {
  // This has to equal the server's own limit, as the next stream opened is expected to be refused.
  const int32_t cap = 256;
  Started();
  for (int32_t socket = 1; socket <= cap; ++socket) Open(socket);
  const std::string refused = Open(cap + 1);
  EXPECT_TRUE(refused.starts_with("HTTP/1.0 503 Service Unavailable\r\n")) << refused;
  EXPECT_EQ(server_->ViewerCount(), cap);
  // A refused stream is not added to the total either.
  EXPECT_EQ(server_->ViewerSessions().TotalCount(), cap);

  // No frame is sent in between, so opening a stream has to clear out gone ones itself: 256 - 1 +
  // 1 is the cap again.
  bridge_->goneSockets.insert(5);
  EXPECT_TRUE(Open(cap + 1).starts_with("HTTP/1.0 200 OK\r\n"));
  EXPECT_EQ(server_->ViewerCount(), cap);
}

TEST_F(LiveStreamTest, StoppingOrEndingTheServerEndsEveryStream) {
  settings_.ServerHTTPLogSessions = true;
  Started();
  Open(1);
  Open(2);
  Get("/image.jpg");
  log_.clear();
  server_->StopServer();
  // Two streams end, and the polling session opened above is not among them.
  EXPECT_EQ(LogLines("HTTP live session expired"), 2U);
  EXPECT_EQ(server_->ViewerCount(), 1);  // the poller stays until it idles out
  SendFrame();              // stopped: nothing to send to

  ASSERT_TRUE(server_->StartServer());
  Open(1);
  log_.clear();
  // Destroying a running server has to end its streams just as stopping it does.
  server_.reset();
  EXPECT_EQ(LogLines("HTTP live session expired"), 1U);
}

TEST_F(LiveStreamTest, StatisticsListEveryViewer) {
  Started();
  Get("/image.jpg");
  Open(12);
  clock_.Advance(std::chrono::seconds(5));
  const std::string page = Body(Get("/statistics.htm"));
  // Neither viewer was active in the five seconds, so their rows are equal and the check does not
  // depend on their order.
  const std::string row = " <tr><td>127.0.0.1</td><td>0 seconds <!-- idle 5 seconds --></td></tr>\n";
  EXPECT_NE(page.find(row + row + "<!-- MJPEG stream-->"), std::string::npos) << page;
}

TEST(MJPGPartTest, OnePartReplyHoldsTheData) {
  // No server is started here, so the test sets the name that the head prints.
  SetServerName("Vorlane/1.2.3");
  // The four bytes are no real picture, so the 352x288 expected below cannot have been read from
  // them.
  const Bytes reply = AddMJPGHTTPHeader(200, ToBytes("JPEG"), "image/jpeg", "/playback/x");
  const std::string part = "--" + kBoundary + "\r\nContent-Type: image/jpeg\r\nContent-Length: 4\r\n"
                           "FeedSize: 352x288\r\n\r\nJPEG\r\n";
  const std::string text(AsText(reply));
  // The date is not fixed in this test, so the text is checked only before and after it.
  EXPECT_TRUE(text.starts_with("HTTP/1.0 200 OK\r\nServer: Vorlane/1.2.3\r\nDate: ")) << text;
  // The outer length covers the whole part, with its boundary line, headers and last CR LF, while
  // the inner one covers just the 4 data bytes.
  EXPECT_TRUE(text.ends_with("\r\nContent-Type: multipart/x-mixed-replace;boundary=\"" + kBoundary +
                             "\"\r\nContent-Length: " + std::to_string(part.size()) + "\r\n\r\n" + part))
      << text;
}

}  // namespace
}  // namespace vorlane::test
