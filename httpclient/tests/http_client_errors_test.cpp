/*
 * Drives HTTPClient into its failures and checks the error number and text raised, and that the
 * client's state survives. A table pairs a server script and an address with the expected number,
 * and each case first makes a good request so that there is an earlier reply to preserve. A second
 * test shows that the same client works again after a broken transfer.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "httpclient/http_client.h"
#include "httpclient/tests/client_test_support.h"
#include "testpeers/scripted_http_server.h"

namespace vorlane {
namespace {

using namespace std::chrono_literals;
using testing::RaisedBy;
using testpeers::HttpScript;
using testpeers::ScriptedHttpServer;

// Compared with the error's text as a whole, so a change of wording in the client must be made
// here too. A number absent from this map makes at() throw.
const std::map<long, std::string> kTexts = {
    {13101, "Failed to initialise the HTTP session"},
    {13104, "Failed to connect to the HTTP server."},
    {13106, "Disconnected while recieving data"},
};

TEST(HttpClientErrors, EachFailureRaisesItsNumberAndLeavesThePreviousReply) {
  struct Case {
    const char* label;
    HttpScript script;  // played on "/x"
    std::function<std::string(const ScriptedHttpServer&)> url;
    bool shortReceive;  // only where the case waits for the receive time-out: keeps each real wait short
    long number;
  };
  // Returns a function rather than an address because the server, and with it the port, exists
  // only once the loop below reaches the case. The captured pointer must outlive the table, as
  // string literals do.
  const auto onServer = [](const char* target) {
    return [target](const ScriptedHttpServer& server) { return server.Url(target); };
  };
  const auto withScheme = [](const char* scheme) {
    return [scheme](const ScriptedHttpServer& server) {
      return std::string(scheme) + "://127.0.0.1:" + std::to_string(server.Port()) + "/x";
    };
  };
  // 17 * 1024 = 17408 filler bytes, beyond the 16384 of HttpTransfer::kMaxHeaderBlock.
  const std::string hugeHeader = "X-Filler: " + std::string(17 * 1024, 'h');
  const std::vector<Case> cases = {
      {"refused port", {}, [](const ScriptedHttpServer&) {
         return "http://127.0.0.1:" + std::to_string(testing::ClosedPort()) + "/x";
       }, false, 13104},
      {"closed without an answer", HttpScript(), onServer("/x"), false, 13104},
      {"stall before the reply", HttpScript().Stall(), onServer("/x"), true, 13104},
      {"redirect to ftp", HttpScript::Reply("HTTP/1.1 302 Found", {"Location: ftp://127.0.0.1/x"}), onServer("/x"),
       false, 13104},
      {"endless redirects", HttpScript::Reply("HTTP/1.1 302 Found", {"Location: /x"}), onServer("/x"), false, 13104},
      {"closed mid-body", HttpScript().SendHead("HTTP/1.1 200 OK", {"Content-Length: 100"}).Send("partial"),
       onServer("/x"), false, 13106},
      {"stall after the headers",
       HttpScript().SendHead("HTTP/1.1 200 OK", {"Content-Length: 100"}).Send("partial").Stall(), onServer("/x"), true,
       13106},
      {"header block over 16 KiB", HttpScript::Reply("HTTP/1.1 200 OK", {hugeHeader}, "x"), onServer("/x"), false,
       13106},
      {"endless body", HttpScript().SendHead("HTTP/1.1 200 OK").EndlessBody(), onServer("/x"), false, 13106},
      {"https", {}, withScheme("https"), false, 13101},
      {"ftp", {}, withScheme("ftp"), false, 13101},
      {"no address", {}, [](const ScriptedHttpServer&) { return std::string("camera.local/x"); }, false, 13101},
  };
  for (const auto& c : cases) {
    // Declared before the server and the client, which are both given it, so that it is destroyed
    // after them.
    FakeClock clock;  // moved by the server's stalls only
    ScriptedHttpServer server(16, &clock);
    server.Play("/ok", HttpScript::Reply("HTTP/1.1 200 OK", {"Server: previous"}, "ok"));
    server.Play("/x", c.script);
    HttpTimeouts timeouts;
    if (c.shortReceive) timeouts.receive = 200ms;
    HTTPClient client(timeouts, clock);
    client.GetResource(server.Url("/ok"));
    // A copy, taken before the failing call, so that a later change of the field shows up in the
    // comparison.
    const std::string previous = client.ResponseHeaders;

    const auto error = RaisedBy(client, c.url(server));
    ASSERT_TRUE(error.has_value()) << c.label;
    EXPECT_EQ(error->number, c.number) << c.label;
    EXPECT_EQ(error->text, kTexts.at(c.number)) << c.label;
    // The count must return to zero even though the call left by an exception.
    EXPECT_EQ(client.ActiveRequests, 0) << c.label;
    EXPECT_FALSE(client.Working()) << c.label;
    EXPECT_EQ(client.ResponseHeaders, previous) << c.label;
    EXPECT_EQ(client.GetHeader(""), previous) << c.label;
  }
}

TEST(HttpClientErrors, TheClientServesAgainAfterAFailure) {
  ScriptedHttpServer server;
  server.Play("/cut", HttpScript().SendHead("HTTP/1.1 200 OK", {"Content-Length: 9"}).Send("par"));
  server.Play("/ok", HttpScript::Reply("HTTP/1.1 200 OK", {}, "fine"));
  HTTPClient client;
  EXPECT_EQ(RaisedBy(client, server.Url("/cut"))->number, 13106);
  EXPECT_EQ(testing::Text(client.GetResource(server.Url("/ok"))), "fine");
  // The good call has cleared the text left by the failed one.
  EXPECT_EQ(client.LastResponse(), "");
}

}  // namespace
}  // namespace vorlane
