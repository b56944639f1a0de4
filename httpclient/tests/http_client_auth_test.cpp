/*
 * Checks what HTTPClient does with a user name and password written in the address: they answer a
 * server's Basic challenge, stay out of error texts and request targets, and do not follow a
 * redirect to another host. The tests script a ScriptedHttpServer, call GetResource and then read
 * the requests the server recorded. A final 401 is an ordinary reply and raises nothing, so it is
 * recognised by its header block.
 */
#include <gtest/gtest.h>

#include <string>

#include "httpclient/http_client.h"
#include "httpclient/tests/client_test_support.h"
#include "testpeers/scripted_http_server.h"

namespace vorlane {
namespace {

using testing::RaisedBy;
using testing::Text;
using testpeers::HttpScript;
using testpeers::ScriptedHttpServer;

// Puts userInfo into the address unescaped, so reserved characters must arrive percent-encoded,
// such as "us%40er" for "us@er". The target must begin with "/".
std::string WithCredentials(const ScriptedHttpServer& server, const std::string& userInfo, const std::string& target) {
  return "http://" + userInfo + "@127.0.0.1:" + std::to_string(server.Port()) + target;
}

TEST(HttpClientAuth, AddressCredentialsAnswerTheChallengeOnly) {
  struct Case {
    const char* userInfo;
    const char* user;
    const char* password;
    const char* authorization;
  };
  const Case cases[] = {
      {"u:p", "u", "p", "Basic dTpw"},
      {"us%40er:p%3Aw%25", "us@er", "p:w%", "Basic dXNAZXI6cDp3JQ=="},  // decoded once
      {"admin:", "admin", "", "Basic YWRtaW46"},
  };
  for (const auto& c : cases) {
    ScriptedHttpServer server;
    server.Play("/x", HttpScript::Reply("HTTP/1.1 200 OK", {}, "image").RequireBasic(c.user, c.password));
    HTTPClient client;

    EXPECT_EQ(Text(client.GetResource(WithCredentials(server, c.userInfo, "/x?q=1"))), "image") << c.userInfo;
    // The block is that of the second reply, whose length 5 is that of "image"; nothing of the 401
    // before it remains.
    EXPECT_EQ(client.GetHeader(""), "HTTP/1.1 200 OK\r\nContent-Length: 5") << c.userInfo;
    const auto requests = server.Requests();
    // Two requests: a bare one that draws the 401, then the repeat with credentials.
    ASSERT_EQ(requests.size(), 2u) << c.userInfo;
    EXPECT_FALSE(requests[0].HasHeader("Authorization")) << c.userInfo;
    EXPECT_EQ(requests[1].Header("Authorization"), c.authorization);
    for (const auto& request : requests) EXPECT_EQ(request.target, "/x?q=1") << c.userInfo;
  }
}

TEST(HttpClientAuth, CredentialsStayOutOfTextsAndRequestLines) {
  ScriptedHttpServer server;
  server.Play("/x", HttpScript::Reply("HTTP/1.1 200 OK", {}, "image").RequireBasic("u", "right"));
  // Promises 10 bytes and sends 3, so the transfer breaks after its header block and raises 13106.
  server.Play("/cut", HttpScript().SendHead("HTTP/1.1 200 OK", {"Content-Length: 10"}).Send("abc"));
  HTTPClient client;

  // A wrong password leaves the challenge as the reply.
  client.GetResource(WithCredentials(server, "u:p", "/x"));
  EXPECT_TRUE(client.GetHeader("").starts_with("HTTP/1.1 401 Unauthorized"));

  const auto broken = RaisedBy(client, WithCredentials(server, "u:p", "/cut"));
  ASSERT_TRUE(broken.has_value());
  EXPECT_EQ(broken->number, 13106);
  const auto refused = RaisedBy(client, "http://u:p@127.0.0.1:" + std::to_string(testing::ClosedPort()) + "/x");
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->number, 13104);
  // Must come before the search below, which would pass trivially on an empty text.
  EXPECT_FALSE(client.LastResponse().empty());

  for (const auto& error : {*broken, *refused}) {
    EXPECT_EQ(std::string(error.what()).find("u:p"), std::string::npos) << error.what();
  }
  EXPECT_EQ(client.LastResponse().find("u:p"), std::string::npos) << client.LastResponse();
  for (const auto& request : server.Requests()) {
    EXPECT_EQ(request.target.find("u:p"), std::string::npos) << request.target;
    EXPECT_EQ(request.target.find('@'), std::string::npos) << request.target;
  }
}

TEST(HttpClientAuth, RedirectToAnotherHostCarriesNoCredentials) {
  ScriptedHttpServer other;
  other.Play("/secret", HttpScript::Reply("HTTP/1.1 200 OK", {}, "secret").RequireBasic("u", "p"));
  ScriptedHttpServer server;
  server.Play("/away", HttpScript::Reply("HTTP/1.1 302 Found",
                                         {"Location: http://localhost:" + std::to_string(other.Port()) + "/secret"}));
  HTTPClient client;

  client.GetResource(WithCredentials(server, "u:p", "/away"));
  EXPECT_TRUE(client.GetHeader("").starts_with("HTTP/1.1 401 Unauthorized")) << client.GetHeader("");
  // Without a recorded request the loop below would check nothing.
  ASSERT_FALSE(other.Requests().empty());
  for (const auto& request : other.Requests()) EXPECT_FALSE(request.HasHeader("Authorization"));
}

}  // namespace
}  // namespace vorlane
