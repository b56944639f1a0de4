/*
 * Compares whole HTTP replies, byte for byte, with the text expected for a status code, a body and
 * extra headers, and checks Base64 coding in both directions. ErrorResponse and BuildResponse take
 * the server name and the date from shared settings outside their arguments. The fixture sets both
 * before each reply test and clears them afterwards, so the expected texts can hold a fixed name
 * and date. The Base64 tests need neither and run without the fixture.
 */
#include <gtest/gtest.h>

#include "app/web/http_request.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {

using namespace std::chrono;

class RepliesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetServerName("Vorlane/1.2.3");
    SetResponseClock(&clock_);
  }
  // The shared clock setting points at a member of this fixture, so it must be cleared before the
  // fixture is destroyed, or a later reply would read a dead object.
  void TearDown() override {
    SetResponseClock(nullptr);
    SetServerName("");
  }
  // Noon on Monday 14 December 2026 in the tests' zone (UTC).
  FakeClock clock_{system_clock::time_point{sys_days{year{2026} / 12 / 14}} + hours{12}};
};

std::string Text(const Bytes& bytes) { return std::string(AsText(bytes)); }

// The frame shared by the default error pages. Spaces and line breaks count, because the replies
// are compared whole.
std::string Page(const std::string& title, const std::string& heading, const std::string& message) {
  return "<html>\r\n <head><title>" + title + "</title></head>\r\n <body>\r\n  <p align=center><h1>" + heading +
         "</h1><br>\r\n   " + message + "\r\n  </p>\r\n </body>\r\n</html>";
}

TEST_F(RepliesTest, ErrorRepliesAreByteExact) {
  const std::string server = "Server: Vorlane/1.2.3\r\n";
  const std::string html = "Content-Type: text/html\r\n\r\n";
  struct Case {
    int16_t code;
    std::string expected;
  };
  // The address "/x y" contains a space to show that it is put into pages and headers unchanged.
  // 301 has a Date and a Location but no page. 302 gets no status line: like any code without its
  // own reply it is extra headers, a blank line and the body, and here both texts are empty.
  const Case cases[] = {
      {400, "HTTP/1.0 400 Bad Request\r\n" + server + html +
                Page("400 Bad Request", "Your request was malformed.", "Your client is not talking the HTTP protocol.")},
      {401, "HTTP/1.0 401 Authorisation Required\r\n" + server + "WWW-Authenticate: Basic realm=\"Security\"\r\n" + html +
                Page("401 Authorisation Required", "You need to supply the correct credentials to request this resource.",
                     "You have not supplied the correct credentials to request <b>/x y</b>.")},
      {403, "HTTP/1.0 403 Permission Denied\r\n" + server + html +
                Page("403 Permission Denied", "You do not have permission to request that resource.",
                     "You are not allowed to access <b>/x y</b>.")},
      {404, "HTTP/1.0 404 Not Found\r\n" + server + html +
                Page("404 Object not Found", "The file <b>/x y</b> was not found.",
                     "If you followed a link here, please contact the webmaster of the site.")},
      {500, "HTTP/1.0 500 Internal Server Error\r\n" + server + html +
                Page("500 Internal server error", "Internal server error",
                     "There was an error trying to process this request.")},
      {501, "HTTP/1.0 501 Not Supported\r\n" + server + html +
                Page("501 Not supported", "Method not supported", "The method used is not supported by this server.")},
      {503, "HTTP/1.0 503 Service Unavailable\r\n" + server + html +
                Page("503 Service unavailable", "Service unavailable", "The server is too busy to answer this request.")},
      {301, "HTTP/1.0 301 Moved to /x y\r\n" + server + "Date: Mon, 14 Dec 2026\r\nLocation: /x y\r\n\r\n"},
      {302, "\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(ErrorResponse(c.code, "/x y")), c.expected) << c.code;
}

TEST_F(RepliesTest, OkCarriesTypeLengthExtraHeadersAndBody) {
  EXPECT_EQ(Text(BuildResponse(200, ToBytes("ab"), "image/gif", "/x", kNoCacheHeaders)),
            std::string("HTTP/1.0 200 OK\r\nServer: Vorlane/1.2.3\r\nDate: Mon, 14 Dec 2026\r\n"
                        "Content-Type: image/gif\r\nContent-Length: 2\r\n"
                        "Pragma: no-cache\r\nCache-Control: no-cache\r\nExpires: -1\r\n\r\nab"));
  // A zero byte and 0xFF inside the body show that the length comes from the byte count, 5, and
  // not from a text that ends at the first zero.
  const Bytes body{'a', 0, 'c', 0xFF, 'e'};
  const Bytes reply = BuildResponse(200, body, "", "", "");
  EXPECT_NE(Text(reply).find("Content-Length: 5\r\n\r\n"), std::string::npos);
  EXPECT_TRUE(std::equal(body.begin(), body.end(), reply.end() - 5));
  // "Content-Length: 0" has 17 characters and the two line breaks add 4, so the last 21 bytes
  // prove that no default page follows a 200.
  EXPECT_EQ(Text(ErrorResponse(200, "")).substr(Text(ErrorResponse(200, "")).size() - 21), "Content-Length: 0\r\n\r\n");
}

TEST_F(RepliesTest, GivenBodyReplacesDefaultAndOtherCodeIsExtraHeadersAndBody) {
  // The given body replaces the page, but the type "x/y" is not used: a 404 stays text/html. The
  // extra header comes last before the blank line.
  EXPECT_EQ(Text(BuildResponse(404, ToBytes("gone"), "x/y", "/a", "X-A: 1\r\n")),
            "HTTP/1.0 404 Not Found\r\nServer: Vorlane/1.2.3\r\nContent-Type: text/html\r\nX-A: 1\r\n\r\ngone");
  EXPECT_EQ(Text(BuildResponse(299, ToBytes("part"), "x/y", "/a", "X-A: 1\r\n")), "X-A: 1\r\n\r\npart");
}

TEST_F(RepliesTest, DateFollowsTheClockInEnglish) {
  // A one-digit day in another month and year, so the leading zero and both English names are
  // checked.
  clock_.SetNow(system_clock::time_point{sys_days{year{2027} / 2 / 6}} + hours{1});
  EXPECT_NE(Text(ErrorResponse(301, "/")).find("Date: Sat, 06 Feb 2027\r\n"), std::string::npos);
}

TEST(Base64Test, EncodesAndDecodesTheTable) {
  // Three bytes become four characters. One byte left over is padded with two "=" and two bytes
  // with one, as "a" and "ab" show.
  const std::pair<std::string, std::string> table[] = {
      {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"user:pass word", "dXNlcjpwYXNzIHdvcmQ="}};
  for (const auto& [plain, encoded] : table) {
    EXPECT_EQ(Base64Encode(plain), encoded);
    EXPECT_EQ(Base64Decode(encoded), plain);
  }
  // A lone fifth character carries only 6 bits, too few for a byte, so it is dropped without an
  // error.
  EXPECT_EQ(Base64Decode("YWJjZ"), "abc");
  // The length is passed because the text would otherwise end at the zero byte. The bits of FF 00
  // split into 63, 48 and 0, which are "/", "w" and "A".
  EXPECT_EQ(Base64Encode(std::string("\xFF\x00", 2)), "/wA=");
  // A character outside the alphabet, a "=" too early and data after a "=" each throw.
  for (const char* bad : {"YW*j", "Y=Jj", "YQ=a"}) EXPECT_THROW(Base64Decode(bad), ComError) << bad;
}

}  // namespace
}  // namespace vorlane
