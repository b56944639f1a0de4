/*
 * Runs servers on loopback and checks what Listen, Disconnect and Shutdown leave behind: the error
 * code, the port reported, and whether a client can still connect. Port 0 lets the system pick a
 * free port, and ListeningPort tells which. Connections accepted before Disconnect or Shutdown
 * send their request only afterwards, which shows that the listener goes while accepted clients
 * still get their reply.
 */
#include <netinet/in.h>

#include <gtest/gtest.h>

#include "platform/net/socket_errors.h"
#include "sockserver/tests/test_support.h"

namespace vorlane::test {
namespace {

const uint32_t kLoopback = htonl(INADDR_LOOPBACK);


// A port that nothing listens on at the moment.
uint16_t FreePort() {
  // The listener goes with this function's scope; what stays is a number that the system just
  // picked as free, for a later Listen to bind or a connect to find refused.
  Socket s;
  Endpoint at;
  EXPECT_EQ(ListenTcp({kLoopback, 0}, 1, s), 0);
  LocalEndpoint(s, at);
  return at.port;
}

bool Refused(uint16_t port) {
  Socket s;
  // A successful connect, a time-out or another error gives false, so only an active refusal
  // counts as proof that nothing listens.
  return ConnectTcp({kLoopback, port}, DeadlineAfter(std::chrono::seconds(5)), s) == wsa::kConnectionRefused;
}

TEST(Listen, ReportsTheTrueOutcomeAtOnce) {
  Socket held;
  Endpoint heldAt;
  ASSERT_EQ(ListenTcp({kLoopback, 0}, 1, held), 0);
  LocalEndpoint(held, heldAt);
  // Nine characters of address and 14 spaces make 23, which is still taken; one more space makes
  // 24 and fails.
  const std::string spaces14(14, ' ');
  struct Case {
    std::string address;
    int32_t port;
    int32_t error;
  };
  const Case cases[] = {
      {"127.0.0.1", 0, 0},
      {"0.0.0.0", 0, 0},
      {"127.1", 0, 0},
      {"127.0.0.1" + spaces14, 0, 0},                          // 23 characters
      {"127.0.0.1" + spaces14 + " ", 0, wsa::kAddressNotAvailable},  // 24 characters
      {"127.0.0.1", heldAt.port, wsa::kAddressInUse},
      {"localhost", 0, wsa::kAddressNotAvailable},
      {"", 0, wsa::kAddressNotAvailable},
      {"300.1.2.3", 0, wsa::kAddressNotAvailable},
      {"203.0.113.9", 0, wsa::kAddressNotAvailable},  // not an address of this host
  };
  for (const auto& c : cases) {
    // Each row needs a fresh server: one that already listens keeps its first listener and would
    // hide the next row's outcome.
    VLWebServer server;
    server.Listen(c.address, c.port);
    EXPECT_EQ(server.LastError(), c.error) << "'" << c.address << "'";
    EXPECT_EQ(server.ListeningPort() != 0, c.error == 0) << "'" << c.address << "'";
  }
}

TEST(Listen, AnyAddressAnswersOnLoopback) {
  VLWebServer server;
  auto recorder = std::make_shared<Recorder>();
  recorder->SetHandler([&](const std::string&, int32_t socket) { server.SendByteData(socket, ToBytes("ok")); });
  server.Advise(recorder);
  server.Listen("0.0.0.0", 0);
  ASSERT_EQ(server.LastError(), 0);
  EXPECT_EQ(Exchange(server.ListeningPort(), kSimpleRequest), "ok");
}

TEST(Listen, ASecondListenKeepsTheFirstListener) {
  ServerFixture f;
  AnswerOk(f);
  const uint16_t other = FreePort();
  f.server->Listen("127.0.0.1", other);
  EXPECT_EQ(f.server->LastError(), 0);
  EXPECT_EQ(f.server->ListeningPort(), f.port);
  EXPECT_TRUE(Refused(other));
  EXPECT_EQ(Exchange(f.port, kSimpleRequest), "ok");
}

TEST(Listen, AfterDisconnectNewValuesApplyAndAcceptedConnectionsRunOn) {
  ServerFixture f;
  AnswerOk(f);
  Client accepted(f.port);
  // Waits for the accept: a connection still in the backlog would go down with the listener, and
  // this test is about one the server already holds.
  ASSERT_TRUE(WaitUntil([&] { return f.server->Connections() == 1; }));
  f.server->Disconnect();
  EXPECT_EQ(f.server->ListeningPort(), 0);
  EXPECT_TRUE(Refused(f.port));

  const uint16_t other = FreePort();
  f.server->Listen("127.0.0.1", other);
  EXPECT_EQ(f.server->LastError(), 0);
  EXPECT_EQ(f.server->ListeningPort(), other);
  EXPECT_EQ(Exchange(other, kSimpleRequest), "ok");

  accepted.Send(kSimpleRequest);
  EXPECT_EQ(accepted.ReadAll(), "ok");

  f.server->Disconnect();  // the same port again, at once
  f.server->Listen("127.0.0.1", other);
  EXPECT_EQ(f.server->LastError(), 0);
}

TEST(Listen, AfterShutdownFailsAtOnceAndTheListenerIsClosed) {
  ServerFixture f;
  AnswerOk(f);
  Client running(f.port);
  ASSERT_TRUE(WaitUntil([&] { return f.server->Connections() == 1; }));
  f.server->Shutdown();
  EXPECT_TRUE(Refused(f.port));
  f.server->Listen("127.0.0.1", 0);
  EXPECT_EQ(f.server->LastError(), wsa::kShutDown);
  EXPECT_EQ(f.server->ListeningPort(), 0);
  running.Send(kSimpleRequest);
  EXPECT_EQ(running.ReadAll(), "ok");
}

}  // namespace
}  // namespace vorlane::test
