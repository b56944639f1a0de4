// The web server, its bridge and the socket server in the harness program, asked by curl and by
// a raw socket on 127.0.0.1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

#include "imaging/intel_jpeg_library.h"
#include "sockserver/tests/test_support.h"
#include "tools/tests/peer_process.h"

namespace vorlane::test {
namespace {

// One harness process, with view authentication on, is shared by all tests here. Pages and
// pictures need the -u option, while the root redirect and the style sheet are answered without
// it.
class WebEndToEndTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The port is chosen first because the harness gets it on its command line.
    port_ = testpeers::FreeLoopbackPort();
    harness_ = new testpeers::PeerProcess(
        {std::getenv("WEB_HARNESS"), "--port", std::to_string(port_), "--auth", "user:se cret"});
  }
  static void TearDownTestSuite() {
    delete harness_;
    harness_ = nullptr;
  }
  // A fatal failure in SetUp keeps the test body from running, so a harness that never came up is
  // reported here.
  void SetUp() override { ASSERT_TRUE(harness_->WaitForPort(port_)); }

  static std::string Url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Status line and headers, then the body, as curl -i gives them.
  static std::string Fetch(const std::string& path, std::vector<std::string> options = {}) {
    options.insert(options.end(), {"-i", Url(path)});
    return Curl(options).output;
  }
  // The reply must hold the blank line that ends its headers; the 4 steps over that CR LF CR LF.
  static std::string Body(const std::string& reply) { return reply.substr(reply.find("\r\n\r\n") + 4); }

  static inline uint16_t port_ = 0;
  static inline testpeers::PeerProcess* harness_ = nullptr;
};

TEST_F(WebEndToEndTest, RootRedirectsToTheLivePage) {
  EXPECT_TRUE(Fetch("/").starts_with("HTTP/1.0 301 Moved to /index.htm\r\n"));
}

TEST_F(WebEndToEndTest, BasicAuthenticationGuardsPagesButNotTheStyleSheet) {
  // The second password differs from the right one only by its missing space, so the space has to
  // count in the comparison.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"-u", "user:se cret"}, "HTTP/1.0 200 OK"},
      {{"-u", "user:secret"}, "HTTP/1.0 401 Authorisation Required"},
      {{}, "HTTP/1.0 401 Authorisation Required"},
  };
  for (const auto& [options, status] : cases) {
    const std::string reply = Fetch("/statistics.htm", options);
    EXPECT_TRUE(reply.starts_with(status)) << reply.substr(0, 80);
  }
  EXPECT_NE(Fetch("/statistics.htm").find("WWW-Authenticate: Basic realm=\"Security\"\r\n"), std::string::npos);
  EXPECT_TRUE(Fetch("/style.css").starts_with("HTTP/1.0 200 OK\r\n"));
}

// The factor is a power of two applied to the 640 x 480 frame: -1 halves it to 320 x 240 and 1
// doubles it to 1280 x 960.
TEST_F(WebEndToEndTest, PolledPictureIsScaledAndItsLengthIsExact) {
  // The larger one is made by a picture worker.
  for (const auto& [factor, width, height] : {std::tuple{"-1", 320, 240}, std::tuple{"1", 1280, 960}}) {
    const std::string reply = Fetch(std::string("/image.jpg?factor=") + factor, {"-u", "user:se cret"});
    const std::string body = Body(reply);
    // The number looked for is the count of bytes that arrived, so a reply shorter than its
    // announced length fails.
    EXPECT_NE(reply.find("Content-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos);
    DIBSection picture;
    ASSERT_TRUE(LoadJPGFromBytes(picture, ToBytes(body))) << factor;
    EXPECT_EQ(picture.Width(), width);
    EXPECT_EQ(picture.Height(), height);
  }
}

TEST_F(WebEndToEndTest, RawRequestsGetWholeErrorReplies) {
  Client post(port_);
  // The length matches the 11 bytes of the body, so the request is complete. It carries no
  // credentials and still gets 501 instead of 401: the method is refused first.
  post.Send("POST /statistics.htm HTTP/1.0\r\nContent-Length: 11\r\n\r\nhello world");
  const std::string notSupported = post.ReadAll();
  EXPECT_TRUE(notSupported.starts_with("HTTP/1.0 501 Not Supported\r\n"));
  EXPECT_TRUE(notSupported.ends_with("</html>"));

  Client bad(port_);
  // The request line has no HTTP version, which makes it malformed; a well-formed request for the
  // same path is redirected.
  bad.Send("GET /\r\n\r\n");
  const std::string malformed = bad.ReadAll();
  EXPECT_TRUE(malformed.starts_with("HTTP/1.0 400 Bad Request\r\n"));
  EXPECT_TRUE(malformed.ends_with("</html>"));
}

}  // namespace
}  // namespace vorlane::test
