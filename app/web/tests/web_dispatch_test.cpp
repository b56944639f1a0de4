/*
 * Sends whole request texts to the web server through a recording bridge and checks status lines,
 * headers, bodies and log lines. Tests of answers call Started() first and then use Get or Reply.
 * Tests about starting and ending build their own WebFrontEnd, because there the order of
 * settings, listen errors and calls is what matters. The log, the settings and the current bridge
 * are shared through the fixture, so a test clears log_ before a step whose lines it compares
 * whole.
 */
#include "app/web/tests/web_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "app/settings/branding.h"
#include "platform/files/files.h"

namespace vorlane::test {
namespace {

class WebDispatchTest : public WebServerFixture {};

TEST_F(WebDispatchTest, ServerHeaderTakesTheBrandedNameWhenTheServerStarts) {
  // mkdtemp writes the real name over the six X characters, so it needs this writable string,
  // which names the new folder afterwards.
  std::string folder = std::filesystem::temp_directory_path().string() + "/vorlane-brand-XXXXXX";
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  ::setenv("VORLANE_HOME", folder.c_str(), 1);
  // The program makes its web server before it reads the branding file.
  server_ = std::make_unique<WebFrontEnd>(Services(), WebServerParts{});
  ASSERT_TRUE(WriteFileBytes(folder + "/oeminfo.dat", ToBytes("[products]\r\nname=Acme Eye\r\n")));
  // Runs after the server object exists but before StartServer. The branded name in the reply
  // shows that the name is read at the start and not when the object is made.
  LoadOEMInfo();
  SetResponseClock(&clock_);
  ASSERT_TRUE(server_->StartServer());
  EXPECT_NE(Get("/unknown").find("\r\nServer: Acme Eye/3.1.2\r\n"), std::string::npos) << Get("/unknown");

  // The folder goes first, so loading again finds no branding file and returns to the built-in
  // name. Without this the branded name would stay on for later tests.
  std::filesystem::remove_all(folder);
  LoadOEMInfo();
  ::unsetenv("VORLANE_HOME");
  ASSERT_TRUE(server_->StartServer());  // started again: the built-in name is back
  EXPECT_NE(Get("/unknown").find("\r\nServer: Vorlane/3.1.2\r\n"), std::string::npos);
}

TEST_F(WebDispatchTest, AuthenticationDecidesEveryProtectedAddress) {
  struct Header {
    const char* name;
    std::string line;
    bool right;
  };
  // The scheme name may be in any case, but it must be Basic and be followed by a space. A value
  // that is no Base64 counts as wrong credentials and must give 401, not a server error.
  const Header headers[] = {
      {"none", "", false},
      {"wrong pair", "Authorization: Basic " + Base64Encode("user:wrong") + "\r\n", false},
      {"right pair", "Authorization: Basic " + Base64Encode("user:Pass word") + "\r\n", true},
      {"upper-case scheme", "Authorization: BASIC " + Base64Encode("user:Pass word") + "\r\n", true},
      {"other scheme", "Authorization: Digest " + Base64Encode("user:Pass word") + "\r\n", false},
      {"no space", "Authorization: Basic" + Base64Encode("user:Pass word") + "\r\n", false},
      {"not Base64", "Authorization: Basic us*er\r\n", false},
  };
  struct Address {
    const char* uri;
    int open;    // status with the right credentials or authentication off
    bool public_;
  };
  // An unknown address is open to all and answers 404 even without credentials. Unknown names
  // below /playback/ and /ptz/ are protected, so there the refusal comes before the 404.
  const Address addresses[] = {{"/statistics.htm", 200, false}, {"/style.css", 200, true},
                               {"/headleft.gif", 200, true},    {"/headright.gif", 200, true},
                               {"/image.jpg", 200, false},      {"/playback/x", 404, false},
                               {"/ptz/x", 404, false},          {"/feedlist.txt", 200, false},
                               {"/video.mjpg", 200, false},     {"/unknown", 404, true}};
  Started();
  for (const bool authOn : {false, true}) {
    settings_.ServerHTTPViewAuthEnabled = authOn;
    for (const Header& header : headers) {
      for (const Address& address : addresses) {
        // With authentication on and the wrong pair, /playback/x gives 401 and /style.css 200;
        // with the right pair /playback/x gives its own 404. Two settings, seven headers and ten
        // addresses make 140 requests.
        const bool allowed = !authOn || header.right || address.public_;
        const std::string reply = Get(address.uri, header.line);
        EXPECT_EQ(Status(reply), allowed ? address.open : 401)
            << "auth " << authOn << ", " << header.name << ", " << address.uri;
      }
    }
  }
  settings_.ServerHTTPViewAuthEnabled = true;
  // The refusal asks the browser for credentials and carries the server's own page text.
  const std::string refused = Get("/statistics.htm?a=1");
  EXPECT_NE(refused.find("WWW-Authenticate: Basic realm=\"Security\"\r\n"), std::string::npos);
  EXPECT_NE(Body(refused).find("Invalid details"), std::string::npos);
}

TEST_F(WebDispatchTest, AddressesFollowTheirTables) {
  Started();
  // Case is ignored for pages such as /STATISTICS.HTM, but /IMAGE.JPG is not found although
  // /image.jpg is. Redirects keep the query, so /live.htm?x=1 leads to /?x=1 and from there to
  // /index.htm?x=1.
  const std::pair<const char*, const char*> cases[] = {
      {"/STATISTICS.HTM", "HTTP/1.0 200 OK"},
      {"/Style.CSS", "HTTP/1.0 200 OK"},
      {"/IMAGE.JPG", "HTTP/1.0 404 Not Found"},
      {"/Playback/x", "HTTP/1.0 404 Not Found"},
      {"/VLMJPG.class", "HTTP/1.0 404 Not Found"},
      {"/MJPEG_Viewer.class", "HTTP/1.0 404 Not Found"},
      {"/INDEX.HTM", "HTTP/1.0 200 OK"},
      {"/live.htm?x=1", "HTTP/1.0 301 Moved to /?x=1"},
      {"/?x=1", "HTTP/1.0 301 Moved to /index.htm?x=1"},
      {"/", "HTTP/1.0 301 Moved to /index.htm"},
      {"/PLAYBACK", "HTTP/1.0 301 Moved to /playback/"},
      {"/ptz", "HTTP/1.0 301 Moved to /ptz/"},
  };
  for (const auto& [uri, status] : cases) EXPECT_EQ(StatusLine(Get(uri)), status) << uri;
  const std::string feedList = Get("/feedlist.txt");
  EXPECT_EQ(Body(feedList), "Vorlane Bastiel");
  // The type header is sent even though it is empty; the check fixes that exact form.
  EXPECT_NE(feedList.find("Content-Type: \r\n"), std::string::npos);
  const std::string missing = Get("/nothing%20here");
  EXPECT_NE(Body(missing).find("Page not found"), std::string::npos);
  EXPECT_NE(Get("/headleft.gif").find("Content-Type: image/gif\r\n"), std::string::npos);
  EXPECT_NE(Get("/style.css").find("Content-Type: text/css\r\n"), std::string::npos);
  EXPECT_NE(Get("/statistics.htm").find("Content-Type: text/html\r\n"), std::string::npos);
}

TEST_F(WebDispatchTest, RequestHandlerAnswersMethodsAndMalformedRequests) {
  Started();
  // An unsupported method is a well-formed request, so it gets its answer without a log line.
  const std::string post = Reply("POST /statistics.htm HTTP/1.0\r\nContent-Length: 3\r\n\r\n");
  EXPECT_EQ(StatusLine(post), "HTTP/1.0 501 Not Supported");
  EXPECT_TRUE(log_.empty());
  // These lack the protocol, or hold a tab or a bare line feed in the address. Each is answered
  // and also logged with its socket and peer.
  for (const char* malformed : {"GET /\r\n\r\n", "GET /a\tb HTTP/1.0\r\n\r\n", "GET /a\nb HTTP/1.0\r\n\r\n"}) {
    log_.clear();
    EXPECT_EQ(StatusLine(Reply(malformed)), "HTTP/1.0 400 Bad Request");
    EXPECT_EQ(log_, std::vector<std::string>{"Malformed request on socket 7 for 127.0.0.1"});
  }
}

TEST_F(WebDispatchTest, FailuresAnswer500WithTheStepInTheLog) {
  Started();
  // With every send failing, no error reply can get out either, so the log is the only trace:
  // socket 9 has no reply and the bandwidth meter counts nothing. The log text is compared whole,
  // its line number included, so a change to that number in the handler shows up here.
  bridge_->failSends = true;
  bridge_->sink->Request("GET /style.css HTTP/1.0\r\n\r\n", 9);
  EXPECT_EQ(log_, std::vector<std::string>{"Error -2147220992 (Not connected) on line 210 while processing /style.css on 9"});
  EXPECT_FALSE(bridge_->replies.contains(9));
  EXPECT_EQ(server_->BandwidthMeter().Value(), 0);
}

TEST_F(WebDispatchTest, StartingStoppingAndRestartingAreLogged) {
  server_ = std::make_unique<WebFrontEnd>(Services());
  // Makes the next attempt to listen fail. A failed start cleans up after itself: it logs the stop
  // and leaves no bridge behind.
  nextListenError_ = 10048;
  EXPECT_FALSE(server_->StartServer());
  EXPECT_EQ(log_, (std::vector<std::string>{"Web server failed to open 127.0.0.1:8080", "Web server stopped"}));
  EXPECT_EQ(server_->Bridge(), nullptr);

  log_.clear();
  nextListenError_ = 10013;
  // This error on port 80 adds a third log line between the failure and the stop, and that line
  // mentions 8080.
  settings_.ServerHTTPPort = 80;
  EXPECT_FALSE(server_->StartServer());
  ASSERT_EQ(log_.size(), 3u);
  EXPECT_EQ(log_[0], "Web server failed to open 127.0.0.1:80");
  EXPECT_NE(log_[1].find("8080"), std::string::npos);
  EXPECT_EQ(log_[2], "Web server stopped");

  log_.clear();
  nextListenError_ = 0;
  settings_.ServerHTTPPort = 8080;
  // CheckServer brings the server into line with the settings: here it starts a stopped one, below
  // it moves to a new port, and at the end it stops when disabled.
  server_->CheckServer();
  EXPECT_EQ(ServerName(), "Vorlane/3.1.2");
  RecordingBridge* first = bridge_;
  settings_.ServerHTTPPort = 8081;
  server_->CheckServer();
  // A port change keeps the same bridge and only disconnects it before listening again. The
  // pointer is checked now because stopping the server gives the bridge up.
  EXPECT_EQ(bridge_, first);
  EXPECT_EQ(first->disconnects, 1);
  EXPECT_EQ(first->listens, (std::vector<std::string>{"127.0.0.1:8080", "127.0.0.1:8081"}));
  settings_.ServerHTTPEnabled = false;
  server_->CheckServer();
  // The server is already stopped by CheckServer, so this call must not log a second "Web server
  // stopped".
  server_->StopServer();
  EXPECT_EQ(log_, (std::vector<std::string>{"Web server listening on 127.0.0.1:8080",
                                           "Web server listening on 127.0.0.1:8081", "Web server stopped"}));
  EXPECT_EQ(server_->Bridge(), nullptr);
}

TEST_F(WebDispatchTest, EndingDisconnectsRunsPendingWorkThenShutsDown) {
  std::vector<std::string> calls;
  WebServerServices services = Services();
  // Notes how many disconnects had happened when pending work ran. "events after 1" therefore
  // proves that the connection was closed first.
  services.processEvents = [&] { calls.push_back("events after " + std::to_string(bridge_->disconnects)); };
  server_ = std::make_unique<WebFrontEnd>(services);
  server_->StartServer();
  // Destroying the server here, while calls and the callback's captures are still alive, runs the
  // shutdown under test.
  server_.reset();
  EXPECT_EQ(calls, std::vector<std::string>{"events after 1"});
}

TEST_F(WebDispatchTest, ViewerEventsAreLoggedWhenAsked) {
  WebFrontEnd& web = Started();
  // Logging is still off for this first call, so three calls leave only two lines.
  web.OnNewViewer("10.0.0.9");
  settings_.ServerHTTPLogSessions = true;
  web.OnNewViewer("10.0.0.9");
  web.OnExpiredViewer("10.0.0.9");
  EXPECT_EQ(log_, (std::vector<std::string>{"HTTP live session opened from 10.0.0.9",
                                           "HTTP live session expired from 10.0.0.9"}));
}

}  // namespace
}  // namespace vorlane::test
