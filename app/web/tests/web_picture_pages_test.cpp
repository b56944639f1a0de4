/*
 * Checks polled pictures, the words filled into pages, the statistics and the built-in items.
 * Requests enter as text through the recording bridge's sink, and the reply is read back from what
 * the bridge stored for that connection. The picture tests create the frame before Started, which
 * hands it to the server as its first picture; a frame created later is handed over with
 * SendFrame. Some page tests fill a text directly, and the built-in items are looked up without a
 * server.
 */
#include "app/resources/web_items.h"
#include "app/web/tests/web_fixture.h"
#include "imaging/intel_jpeg_library.h"

namespace vorlane::test {
namespace {

class PolledPictureTest : public WebServerFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frame_.Create(640, 480));
    frame_.RandomiseBits(false);
    Started();
  }
  // The decoded size of the picture the request got.
  std::pair<int32_t, int32_t> SizeOf(const std::string& uri) {
    // The checks in this helper are non-fatal because fatal assertions can only stand in functions
    // that return void.
    const std::string reply = Get(uri);
    EXPECT_EQ(StatusLine(reply), "HTTP/1.0 200 OK") << uri;
    const std::string body = Body(reply);
    DIBSection decoded;
    EXPECT_TRUE(LoadJPGFromBytes(decoded, ToBytes(body))) << uri;
    return {decoded.Width(), decoded.Height()};
  }
};

TEST_F(PolledPictureTest, SizeFollowsFactorScaleOrBothSides) {
  using Size = std::pair<int32_t, int32_t>;
  // A factor wins over a scale, and a width without a height is ignored. Sides are held between 1
  // and 4096. 3840 x 2160 is 8,294,400 pixels and passes whole, while factor 20 ends at 2896 x
  // 2896, or 8,386,816. Sides are rounded to the nearest number: 1.872 gives 2, 2.5 gives 2, and
  // 0.5 is raised to 1.
  const std::pair<const char*, Size> cases[] = {
      {"/image.jpg", {640, 480}},
      {"/image.jpg?factor=-1", {320, 240}},
      {"/image.jpg?scale=0.5", {320, 240}},
      {"/image.jpg?scale=%2B0.5e0", {320, 240}},
      {"/image.jpg?factor=-1&scale=2", {320, 240}},
      {"/image.jpg?width=100", {640, 480}},
      {"/image.jpg?width=100&height=50", {100, 50}},
      {"/image.jpg?factor=20", {2896, 2896}},  // 8 megapixels at most
      {"/image.jpg?width=3840&height=2160", {3840, 2160}},
      {"/image.jpg?width=9999&height=1", {4096, 1}},
      {"/image.jpg?scale=0", {1, 1}},
      {"/image.jpg?scale=-3", {1, 1}},
      {"/image.jpg?scale=0.0039", {2, 2}},  // 2.496 and 1.872
      {"/image.jpg?width=0.5&height=2.5", {1, 2}},
  };
  for (const auto& [uri, size] : cases) EXPECT_EQ(SizeOf(uri), size) << uri;
  // Each of the 14 answered requests counts once, so a case added above must raise this number.
  EXPECT_EQ(server_->ImageCount, 14);
}

TEST_F(PolledPictureTest, QualityIsHeldInTheEncodersRange) {
  // Values outside 1 to 100 are moved to the nearer end instead of failing: 0 and -7 give 1, and
  // 500 gives 100.
  for (const auto& [asked, used] : {std::pair{"0", 1}, std::pair{"500", 100}, std::pair{"-7", 1}, std::pair{"40", 40}}) {
    Bytes direct;
    ASSERT_TRUE(SaveJPGToBytes(frame_, direct, used));
    EXPECT_EQ(Body(Get(std::string("/image.jpg?quality=") + asked)), std::string(AsText(direct))) << asked;
  }
  Bytes standard;
  // A request without a quality is encoded at 75.
  ASSERT_TRUE(SaveJPGToBytes(frame_, standard, 75));
  const std::string reply = Get("/image.jpg");
  EXPECT_EQ(Body(reply), std::string(AsText(standard)));
  // The headers are looked for as one block up to the blank line, so their order matters too.
  EXPECT_NE(reply.find("Content-Type: image/jpeg\r\nContent-Length: " + std::to_string(standard.size()) +
                       "\r\nPragma: no-cache\r\nCache-Control: no-cache\r\nExpires: -1\r\n\r\n"),
            std::string::npos);
}

TEST_F(PolledPictureTest, ParametersThatAreNoNumbersFailTheRequest) {
  // Forms that C's strtod would accept, such as nan, inf and 0x10, are refused as well, and so are
  // an empty value and one too large for a double.
  for (const char* query : {"scale=abc", "scale=nan", "factor=inf", "scale=0x10", "scale=1,5", "scale=",
                            "width=1&height=z", "quality=high", "factor=1e999"}) {
    // A minute apart, so that each failure has its own line.
    clock_.Advance(ClientLog::kMinute);
    log_.clear();
    const std::string uri = std::string("/image.jpg?") + query;
    EXPECT_EQ(StatusLine(Get(uri)), "HTTP/1.0 500 Internal Server Error") << query;
    // Comparing the whole log demands exactly one line for each failure; 7 is the connection Get
    // uses by default.
    EXPECT_EQ(log_, std::vector<std::string>{"Error 13 (Type mismatch) on line 120 while processing " + uri + " on 7"});
  }
  EXPECT_EQ(server_->ImageCount, 0);
}

// The frame is never created here. Even scale=abc gets the picture instead of an error, so the
// missing frame is noticed before the parameters are read, and none of these replies counts as an
// image.
TEST_F(WebServerFixture, WithoutAFrameEveryPictureIsTheNoFeedPicture) {
  Started();
  const std::string expected = std::string(AsText(*WebBinary(web_binary::kNoFeed)));
  for (const char* uri : {"/image.jpg", "/image.jpg?factor=-1", "/image.jpg?scale=abc"}) {
    const std::string reply = Get(uri);
    EXPECT_NE(reply.find("Content-Type: image/gif\r\n"), std::string::npos) << uri;
    EXPECT_NE(reply.find(std::string(kNoCacheHeaders) + "\r\n"), std::string::npos) << uri;
    EXPECT_EQ(Body(reply), expected) << uri;
  }
  EXPECT_EQ(server_->ImageCount, 0);
}

// Has no SetUp, so each test can arrange its settings and services before it starts a server.
class PageTest : public WebServerFixture {};

TEST_F(PageTest, RequestWordsAreFilledAndCredentialsNeverShown) {
  settings_.ServerHTTPViewAuthEnabled = true;
  settings_.PTZEnabled = true;
  WebFrontEnd& web = Started();
  HTTPRequest request;
  request.SetRequestData("GET /index.htm?mode=1&quality=x HTTP/1.0\r\nAuthorization: Basic " +
                         Base64Encode("user:Pass word") + "\r\n\r\n");
  // Placeholders match in any letter case. Without a frame the size is 352x288, mode=1 gives 1,
  // quality=x gives -1, and authstring stays empty although the request carries credentials.
  const std::string page = "[WIDTH]x[height] [ViewMode] [quality] [disablejava] [PTZENABLED] [durationlimit] "
                           "<[authstring]>";
  EXPECT_EQ(web.FillPage(page, request), "352x288 1 -1 0 1 0 <>");
  ASSERT_TRUE(frame_.Create(640, 480));
  EXPECT_EQ(web.FillPage("[width]x[Height]", request), "640x480");
}

TEST_F(PageTest, StatisticsComeFromTheCountersAndTheClock) {
  // Started builds its own services, which have no parseMacros, so this test repeats its steps by
  // hand with changed ones.
  WebServerServices services = Services();
  services.parseMacros = [](const std::string& text) {
    std::string filled = text;
    for (const char* word : {"[date]", "[time]", "[major]", "[minor]", "[build]"}) {
      // The loop ends because the M put in holds no placeholder itself.
      for (size_t at; (at = filled.find(word)) != std::string::npos;) filled.replace(at, std::string(word).size(), "M");
    }
    return filled;
  };
  server_ = std::make_unique<WebFrontEnd>(services);
  SetResponseClock(&clock_);
  server_->StartServer();
  ASSERT_TRUE(frame_.Create(64, 48));
  SendFrame();
  for (int i = 0; i < 3; ++i) Get("/image.jpg");
  server_->TotalSessions = 4;
  frameRate_ = 12.345F;
  // With the clock 3659 seconds on, the uptime shows as 1 hour, and 3 pictures in about 61 minutes
  // round to 0.05 per minute.
  clock_.Advance(std::chrono::seconds(3600 + 59));
  const std::string page = Body(Get("/statistics.htm"));
  for (const char* shown : {"Uptime: 1 hour", "Frame rate: 12.3 frames", "Images served so far:</td><td>3<",
                            "Images per minute:</td><td>0.05<", "Bandwidth usage:</td><td>0 Bytes/s<",
                            "Sessions so far:</td><td>4<", "Current sessions:</td><td>0<", "<title>Vorlane - Statistics",
                            "Live feed", "Playback", "Information", "Date: M"}) {
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
  }
  EXPECT_EQ(page.find('['), std::string::npos) << page;
}

TEST_F(PageTest, BuiltinTextsHoldTheirWords) {
  const std::pair<int16_t, const char*> cases[] = {
      {web_text::kInvalidDetails, "You need to supply the correct username and password."},
      {web_text::kPageNotFound, "The page you have requested has not been found."},
      {web_text::kViewerRow, "[address]"},
      {web_text::kPlaybackRow, "[idle]"},
      {web_text::kStyleSheet, "navlinks"},
  };
  for (const auto& [number, words] : cases) {
    const std::optional<Bytes> text = WebText(number);
    ASSERT_TRUE(text) << number;
    EXPECT_NE(AsText(*text).find(words), std::string::npos) << number;
  }
  // A number that is not in the tables gives no value at all, not an empty text.
  EXPECT_FALSE(WebText(999));
  EXPECT_FALSE(WebBinary(1000));
}

}  // namespace
}  // namespace vorlane::test
