/*
 * Checks what a caller gets back from a successful HTTPClient call, and what the server receives.
 * The tests script paths on a ScriptedHttpServer, run GetResource, then compare the body, the
 * header block from GetHeader("") and the recorded requests. An error status such as 404 counts as
 * success here: its body is returned and no error text is left. The remaining tests cover the busy
 * state during a call and the joining of byte arrays.
 */
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "httpclient/http_client.h"
#include "httpclient/tests/client_test_support.h"
#include "testpeers/scripted_http_server.h"

namespace vorlane {
namespace {

using testing::Text;
using testpeers::HttpScript;
using testpeers::ScriptedHttpServer;

TEST(HttpClientReply, NotFoundReturnsItsBodyAndStatusBlock) {
  ScriptedHttpServer server;
  server.Play("/missing", HttpScript::Reply("HTTP/1.1 404 Not Found", {"Content-Type: text/html"}, "<h1>gone</h1>"));
  server.Play("/empty", HttpScript::Reply("HTTP/1.1 200 OK"));
  HTTPClient client;

  EXPECT_EQ(Text(client.GetResource(server.Url("/missing"))), "<h1>gone</h1>");
  // The scripted reply gains a Content-Length of its own, here the 13 bytes of the body.
  EXPECT_EQ(client.GetHeader(""), "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: 13");
  EXPECT_EQ(client.ResponseHeaders, client.GetHeader(""));
  EXPECT_EQ(client.GetHeader("Content-Type"), "");
  EXPECT_EQ(client.LastResponse(), "");

  EXPECT_TRUE(client.GetResource(server.Url("/empty")).empty());
  EXPECT_EQ(client.GetHeader(""), "HTTP/1.1 200 OK\r\nContent-Length: 0");
}

TEST(HttpClientReply, HeaderBlockIsTheFinalReplysWithCrLfLines) {
  // About 4 KiB in one line, well under the 16 KiB bound, so it must come through uncut.
  const std::string longCookie = "Set-Cookie: session=" + std::string(4000, 'c');
  struct Case {
    const char* label;
    HttpScript script;
    std::string block;
    std::string body;
  };
  // Each block is the expected text of the last reply alone. Interim and redirect replies leave
  // neither header lines nor body behind: "moved" must not precede "final". The trailer needs its
  // own case because libcurl hands trailer lines to the same callback as header lines.
  const std::vector<Case> cases = {
      {"bare LF lines", HttpScript::Reply("HTTP/1.1 200 OK", {"Server: cam"}, "x", "\n"),
       "HTTP/1.1 200 OK\r\nServer: cam\r\nContent-Length: 1", "x"},
      {"status line kept byte for byte", HttpScript().SendHead("HTTP/1.1 204 NO CONTENT"), "HTTP/1.1 204 NO CONTENT",
       ""},
      {"odd spacing kept", HttpScript::Reply("HTTP/1.0  200  Fine ", {}, "ok"),
       "HTTP/1.0  200  Fine \r\nContent-Length: 2", "ok"},
      {"4 KiB header block", HttpScript::Reply("HTTP/1.1 200 OK", {longCookie}, "big"),
       "HTTP/1.1 200 OK\r\n" + longCookie + "\r\nContent-Length: 3", "big"},
      {"interim 100 reply dropped",
       HttpScript().Send("HTTP/1.1 100 Continue\r\n\r\n").SendHead("HTTP/1.1 200 OK", {"Content-Length: 2"}).Send("hi"),
       "HTTP/1.1 200 OK\r\nContent-Length: 2", "hi"},
      {"redirect followed", HttpScript::Reply("HTTP/1.1 302 Found", {"Location: /final"}, "moved"),
       "HTTP/1.1 200 OK\r\nContent-Length: 5", "final"},
      {"chunked body, trailer left out",
       HttpScript()
           .SendHead("HTTP/1.1 200 OK", {"Transfer-Encoding: chunked"})
           .SendSplit("5\r\nhello\r\n0\r\nX-Checksum: 1\r\n\r\n", {2, 9}),
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked", "hello"},
  };
  for (const auto& c : cases) {
    ScriptedHttpServer server;
    // Played in each case, though only the redirect leads to it.
    server.Play("/final", HttpScript::Reply("HTTP/1.1 200 OK", {}, "final"));
    server.Play("/x", c.script);
    HTTPClient client;
    EXPECT_EQ(Text(client.GetResource(server.Url("/x"))), c.body) << c.label;
    EXPECT_EQ(client.GetHeader(""), c.block) << c.label;
  }
}

TEST(HttpClientReply, SendsPostDataAndHeadersExactly) {
  ScriptedHttpServer server;
  server.Play("/bin/ptz", HttpScript::Reply("HTTP/1.1 200 OK", {}, "done"));
  HTTPClient client;
  EXPECT_EQ(client.UserAgent(), "");

  // Non-empty post data makes this a POST; the call below leaves it out and becomes a GET. The two
  // calls also cover both accepted separators between extra header lines, CR LF here and a bare LF
  // there.
  client.GetResource(server.Url("/bin/ptz?cam=1&x=2"), "X-One: 1\r\nX-Two: two", "/bin/ptz 1 a p 9275");
  // Set between the two calls, so only the second request is expected to carry this name.
  client.UserAgent("Vorlane HTTP Client");
  client.GetResource(server.Url("/bin/ptz"), "X-Bare: lf\nX-Next: 2");

  // Guards the indexing below; the test stops here if a request is missing.
  ASSERT_EQ(server.Requests().size(), 2u);
  const auto post = server.Requests()[0];
  EXPECT_EQ(post.method, "POST");
  EXPECT_EQ(post.target, "/bin/ptz?cam=1&x=2");
  EXPECT_EQ(post.version, "HTTP/1.1");
  EXPECT_EQ(post.body, "/bin/ptz 1 a p 9275");
  EXPECT_EQ(post.Header("X-One"), "1");
  EXPECT_EQ(post.Header("X-Two"), "two");
  EXPECT_EQ(post.Header("User-Agent"), "Quentor HTTP Client Object");
  // By default libcurl adds an Accept line, and a form Content-Type to a POST. Their absence shows
  // that the server sees only what the caller gave.
  for (const char* added : {"Content-Type", "Expect", "Accept"}) EXPECT_FALSE(post.HasHeader(added)) << added;

  const auto get = server.Requests()[1];
  EXPECT_EQ(get.method, "GET");
  EXPECT_EQ(get.body, "");
  EXPECT_EQ(get.Header("X-Bare"), "lf");
  EXPECT_EQ(get.Header("X-Next"), "2");
  EXPECT_FALSE(get.HasHeader("Accept"));
  EXPECT_EQ(get.Header("User-Agent"), "Vorlane HTTP Client");
  EXPECT_EQ(client.UserAgent(), "Vorlane HTTP Client");
}

// The gate holds back the answer, which keeps the call running for as long as the busy state is
// being checked.
TEST(HttpClientReply, WorkingOnlyWhileACallRuns) {
  ScriptedHttpServer server;
  server.Play("/slow", HttpScript().WaitGate("answer").SendHead("HTTP/1.1 200 OK", {"Content-Length: 4"}).Send("done"));
  HTTPClient client;
  EXPECT_FALSE(client.Working());

  // Runs on its own thread with references to server and client, so both must outlive the future.
  auto call = std::async(std::launch::async, [&] { return client.GetResource(server.Url("/slow")); });
  // Once the request has arrived, the other thread is surely inside GetResource, so the checks
  // below do not race with its start.
  ASSERT_TRUE(server.WaitForRequests(1));
  EXPECT_TRUE(client.Working());
  EXPECT_EQ(client.ActiveRequests, 1);
  server.OpenGate("answer");
  // Waiting for the result comes first, since the client may still be busy until the call has
  // returned.
  EXPECT_EQ(Text(call.get()), "done");
  EXPECT_FALSE(client.Working());
  EXPECT_EQ(client.ActiveRequests, 0);
}

TEST(HttpClientReply, ConcatArraysJoinsInOrder) {
  HTTPClient client;
  // An empty first array must add nothing; the second check shows that the first argument's bytes
  // lead.
  EXPECT_EQ(client.ConcatArrays({}, {1, 2, 3}), (Bytes{1, 2, 3}));
  EXPECT_EQ(client.ConcatArrays({9}, {1, 2}), (Bytes{9, 1, 2}));
}

}  // namespace
}  // namespace vorlane
