// The live pages, their scripts and the pictures in the web server's table of built-in items.
#include <set>

#include "app/web/tests/web_fixture.h"

namespace vorlane::test {
namespace {

// The server starts with view authentication on and before frame_ has a size, so pages first show
// 352 x 288. Tests may create the frame or change settings_ afterwards, because pages take both as
// they are when the request comes.
class LivePagesTest : public WebServerFixture {
 protected:
  void SetUp() override {
    settings_.ServerHTTPViewAuthEnabled = true;
    Started();
  }
  // The header counts for this one request only: a later Get without it on the same connection is
  // refused again.
  std::string Authorised(const std::string& uri) {
    return Get(uri, "Authorization: Basic " + Base64Encode("user:Pass word") + "\r\n");
  }
  // The width and height in a GIF's header; -1 when the bytes are no GIF.
  static std::pair<int, int> GifSize(const std::string& bytes) {
    // A GIF begins with six signature bytes, then width and height of two bytes each, so ten bytes
    // are the least that can be read.
    if (bytes.size() < 10 || !bytes.starts_with("GIF8")) return {-1, -1};
    // The words are stored low byte first: 352 is 60 01 in hex, read as 96 + 256. The casts matter
    // where char is signed: the 181 of the logo's width would become negative and its sign bits
    // would spoil the result.
    const auto word = [&](size_t at) { return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8; };
    return {word(6), word(8)};
  }
};

TEST_F(LivePagesTest, EveryItemIsServedWithItsTypeToClientsWithCredentials) {
  const std::pair<const char*, const char*> items[] = {
      {"/index.htm", "text/html"},        {"/simple.htm", "text/html"},     {"/live.js", "text/javascript"},
      {"/cookies.js", "text/javascript"}, {"/viewer.js", "text/javascript"}, {"/logo.gif", "image/gif"},
      {"/icons/info.gif", "image/gif"},   {"/status/invalid.gif", "image/gif"},
  };
  for (const auto& [uri, type] : items) {
    // The refusal is checked for each item before the authorised request, so an item left open to
    // everyone fails even though its content is right.
    EXPECT_EQ(Status(Get(uri)), 401) << uri;
    const std::string reply = Authorised(uri);
    EXPECT_EQ(StatusLine(reply), "HTTP/1.0 200 OK") << uri;
    EXPECT_NE(reply.find(std::string("Content-Type: ") + type + "\r\n"), std::string::npos) << uri;
    EXPECT_GT(Body(reply).size(), 50u) << uri;
  }
  // Credentials are sent along, so the 404 is about the item and not about access. The last name
  // checks that other letter case does not find one either.
  for (const char* applet : {"/VLMJPG.class", "/MJPEG_Viewer.class", "/vlmjpg.CLASS"}) {
    EXPECT_EQ(StatusLine(Authorised(applet)), "HTTP/1.0 404 Not Found") << applet;
  }
}

TEST_F(LivePagesTest, PicturesHaveTheirListedSizes) {
  const std::pair<int, int> button{20, 20}, small{16, 16}, status{352, 288};
  const std::pair<const char*, std::pair<int, int>> pictures[] = {
      {"/logo.gif", {181, 61}},
      {"/icons/playstart.gif", button},    {"/icons/playprev.gif", button},  {"/icons/playback.gif", button},
      {"/icons/playstop.gif", button},     {"/icons/playforward.gif", button}, {"/icons/playnext.gif", button},
      {"/icons/playend.gif", button},      {"/icons/zoomin.gif", small},     {"/icons/zoom.gif", small},
      {"/icons/zoomout.gif", small},       {"/icons/info.gif", small},       {"/icons/ptzupleft.gif", button},
      {"/icons/ptzup.gif", button},        {"/icons/ptzupright.gif", button}, {"/icons/ptzleft.gif", button},
      {"/icons/ptzhome.gif", button},      {"/icons/ptzright.gif", button},  {"/icons/ptzdownleft.gif", button},
      {"/icons/ptzdown.gif", button},      {"/icons/ptzdownright.gif", button},
      {"/status/invalid.gif", status},     {"/status/noimages.gif", status}, {"/status/pleasewait.gif", status},
  };
  // Sizes alone cannot tell pictures apart, since 16 of the 24 are 20 x 20. Two names that lead to
  // the same bytes leave one entry in this set, and the count at the end comes out too low.
  std::set<std::string> different;
  for (const auto& [uri, size] : pictures) {
    const std::string body = Body(Authorised(uri));
    EXPECT_EQ(GifSize(body), size) << uri;
    different.insert(body);
  }
  EXPECT_EQ(different.size(), std::size(pictures));
}

TEST_F(LivePagesTest, LivePageCarriesTheRequestWordsControlsAndViewer) {
  settings_.PTZEnabled = true;
  // There is no frame yet, hence 352 x 288 in the script variables and in the viewer's stream
  // size. The mode and quality of the query become the forced values.
  const std::string page = Body(Authorised("/index.htm?mode=1&quality=4"));
  for (const char* shown :
       {"<title>Vorlane - Web monitor</title>", "var PTZEnabled = 1;", "var DurationLimit = 0;",
        "var PictureWidth = 352;", "var PictureHeight = 288;", "var ForcedViewMode = 1;", "var ForcedQuality = 4;",
        "StreamSource: \"video.mjpg\", StreamX: 352, StreamY: 288, InitMaxX: 0, InitMaxY: 0",
        "PlaybackStream: 0, autostart: 0, authstring: \"\"", "src=\"/viewer.js\"", "src=\"/live.js\"",
        "src=\"/cookies.js\"", "Display View", ">Motion JPEG<", ">JavaScript<", "Zoom out", "No zoom", "Zoom in",
        ">Highest quality<", ">High quality<", ">Medium quality<", ">Low quality<", ">Lowest quality<",
        "Hold down the control key<br>for precise PTZ control", "/icons/ptzhome.gif", "Live feed", "Statistics"}) {
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
  }
  // Credentials never reach a page, whatever the request carried.
  EXPECT_EQ(page.find(Base64Encode("user:Pass word")), std::string::npos);

  settings_.PTZEnabled = false;
  // The frame gets its size after the server started, and the next page must already carry it in
  // the variables and in the style of the picture area.
  ASSERT_TRUE(frame_.Create(640, 480));
  // A mode that is no number and a quality that is left out both give -1, meaning nothing is
  // forced; the page is still served.
  const std::string plain = Body(Authorised("/index.htm?mode=x"));
  for (const char* shown : {"var PTZEnabled = 0;", "var PictureWidth = 640;", "var PictureHeight = 480;",
                            "var ForcedViewMode = -1;", "var ForcedQuality = -1;", "width:640px;height:480px"}) {
    EXPECT_NE(plain.find(shown), std::string::npos) << shown;
  }
}

TEST_F(LivePagesTest, BarePageIsThePictureAlone) {
  ASSERT_TRUE(frame_.Create(320, 240));
  // Quality 0 must arrive as 0 and not be taken for a missing value, which would be -1.
  const std::string page = Body(Authorised("/simple.htm?mode=2&quality=0"));
  for (const char* shown : {"<title>Vorlane - Web monitor</title>", "var BarePage = true;", "var ForcedViewMode = 2;",
                            "var ForcedQuality = 0;", "var PictureWidth = 320;", "StreamX: 320, StreamY: 240",
                            "authstring: \"\"", "src=\"/live.js\""}) {
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
  }
  // The last entry catches placeholders left unfilled, as these are written in square brackets. It
  // also means that the bare page may not contain a bracket of its own.
  for (const char* absent : {"Display View", "cookies.js", "Live feed", "["}) {
    EXPECT_EQ(page.find(absent), std::string::npos) << absent;
  }
}

}  // namespace
}  // namespace vorlane::test
