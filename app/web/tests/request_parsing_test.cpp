/*
 * Feeds raw request texts to HTTPRequest and checks what its accessors return, then tests the two
 * free functions that decode percent escapes and mask secrets for the log. SetRequestData does the
 * splitting: request line first, then header lines, with the query cut into parameters. A text
 * that fails leaves the earlier request in place. Names are matched without regard to case
 * throughout, for headers, parameters and masked secrets alike.
 */
#include <gtest/gtest.h>

#include "app/web/http_request.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {

// Adds the line break after the request line and the blank line that ends the head, so each line
// in headerLines must bring its own "\r\n".
HTTPRequest Parsed(const std::string& requestLine, const std::string& headerLines = "") {
  HTTPRequest request;
  request.SetRequestData(requestLine + "\r\n" + headerLines + "\r\n");
  return request;
}

TEST(RequestLineTest, SplitsAtFirstAndLastSpace) {
  // The method ends at the first space and the protocol starts after the last, so a space inside
  // the address stays part of it. The method is turned into upper case.
  const HTTPRequest request = Parsed("get /a b HTTP/1.0");
  EXPECT_EQ(request.Method(), "GET");
  EXPECT_EQ(request.URI(), "/a b");
  EXPECT_EQ(request.Protocol(), "HTTP/1.0");
  EXPECT_EQ(request.Resource(), "/a b");
  EXPECT_EQ(request.ParameterString(), "");
}

TEST(RequestLineTest, MalformedTextsFailAndKeepNothing) {
  HTTPRequest request;
  // A good request comes first, so the loop can show that a failed parse does not overwrite any of
  // it.
  request.SetRequestData("GET /kept HTTP/1.0\r\n\r\n");
  // The last text repeats a parameter name in another case, which is an error, whereas repeated
  // header names are joined.
  for (const std::string text : {"", "GET /\r\n\r\n", "GET\r\n\r\n", "GET /a\tb HTTP/1.0\r\n\r\n",
                                 "GET /a\nLocation: x HTTP/1.0\r\n\r\n", "GET / HTTP/1.0\r\n: empty\r\n\r\n",
                                 "GET /?a=1&&b=2&&c=3 HTTP/1.0\r\n\r\n", "GET /?id=1&ID=2 HTTP/1.0\r\n\r\n"}) {
    EXPECT_THROW(request.SetRequestData(text), ComError) << text;
    EXPECT_EQ(request.URI(), "/kept") << text;
  }
}

TEST(HeaderTest, NamesIgnoreCaseAndRepeatsJoin) {
  const HTTPRequest request =
      Parsed("GET / HTTP/1.0", "Authorization:   Basic abc  \r\nCookie: a=1\r\nHost: h\r\ncookie: b=2\r\nOdd line\r\n");
  EXPECT_EQ(request.Header("AUTHORIZATION"), "Basic abc");
  EXPECT_EQ(request.Header("authorization"), "Basic abc");
  EXPECT_EQ(request.Header("Cookie"), "a=1, b=2");
  // A line without a colon is kept as a name with an empty value. Header returns "" for it and for
  // an absent name; only Contains tells them apart.
  EXPECT_EQ(request.Header("Odd line"), "");
  EXPECT_TRUE(request.Headers().Contains("odd LINE"));
  EXPECT_EQ(request.Header("Absent"), "");
  std::vector<std::string> order;
  for (const auto& [name, value] : request.Headers()) order.push_back(name);
  // The joined cookie header moves behind Host, to where its repeat stood, but keeps its first
  // spelling.
  EXPECT_EQ(order, (std::vector<std::string>{"Authorization", "Host", "Cookie", "Odd line"}));
}

TEST(ParameterTest, QueryStringIsSplitAndValuesDecodedOnce) {
  const HTTPRequest request = Parsed("GET /image.jpg?quality=70&uniq=123&flag&v=a+b%41&p=%2B&q=%2541&z=%zz&e=%26%3D HTTP/1.0");
  EXPECT_EQ(request.Resource(), "/image.jpg");
  EXPECT_EQ(request.ParameterString(), "quality=70&uniq=123&flag&v=a+b%41&p=%2B&q=%2541&z=%zz&e=%26%3D");
  EXPECT_EQ(request.Parameter("QUALITY"), "70");
  EXPECT_EQ(request.Parameter("uniq"), "123");
  EXPECT_TRUE(request.ParameterExists("flag"));
  EXPECT_EQ(request.Parameter("flag"), "");
  EXPECT_EQ(request.Parameter("v"), "a bA");
  EXPECT_EQ(request.Parameter("p"), "+");
  // One pass turns "%25" into "%" and leaves "%41"; a second pass would wrongly give "A".
  EXPECT_EQ(request.Parameter("q"), "%41");
  EXPECT_EQ(request.Parameter("z"), "%zz");
  // The query is split before values are decoded, so an escaped "&" or "=" cannot start a new
  // parameter.
  EXPECT_EQ(request.Parameter("e"), "&=");
  EXPECT_FALSE(request.ParameterExists("width"));
  // The default applies only to an absent parameter; "flag" is present and stays empty.
  EXPECT_EQ(request.Parameter("width", "0"), "0");
  EXPECT_EQ(request.Parameter("width"), "");
}

TEST(ParameterTest, ResourceIsDecodedNamesAreNot) {
  const HTTPRequest request = Parsed("GET /a%20b+c%2F%25zz?%41=1 HTTP/1.0");
  EXPECT_EQ(request.Resource(), "/a b c/%zz");
  EXPECT_TRUE(request.ParameterExists("%41"));
  EXPECT_FALSE(request.ParameterExists("A"));
}

TEST(URLDecodeTest, EscapesAtTheEndStay) {
  // An escape needs two hex digits after the "%"; a shorter one is copied as it is.
  EXPECT_EQ(URLDecode("%4"), "%4");
  EXPECT_EQ(URLDecode("%"), "%");
  EXPECT_EQ(URLDecode("a%4a"), "aJ");
  EXPECT_EQ(URLDecode("%0D%0A"), "\r\n");
}

TEST(LoggedURITest, SecretsAreStarredAndTheRestKept) {
  // Only a whole name matches, so "Keys" is kept. "K%65y" is recognised as "Key" but written back
  // as sent, and "Key" without a "=" has no value to star.
  const std::pair<const char*, const char*> cases[] = {
      {"/index.htm", "/index.htm"},
      {"/playback/image.cgi?ID=3&Key=1847562311&uniq=5", "/playback/image.cgi?ID=3&Key=*&uniq=5"},
      {"/a?KEY=1&key=2&Keys=3", "/a?KEY=*&key=*&Keys=3"},
      {"/a?password=x&UserPwd=y&authstring=z&user=u", "/a?password=*&UserPwd=*&authstring=*&user=u"},
      {"/a?K%65y=9&&Key&=1", "/a?K%65y=*&&Key&=1"},
      {"/a?", "/a?"},
  };
  for (const auto& [uri, logged] : cases) EXPECT_EQ(LoggedURI(uri), logged) << uri;
}

}  // namespace
}  // namespace vorlane
