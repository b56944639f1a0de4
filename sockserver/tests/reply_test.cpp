/*
 * Checks what a client receives for each way of answering: at once, not at all, with a large
 * reply, or later from outside the handler. Each test sets a handler on the fixture's recorder,
 * connects clients and compares the bytes they read. Handlers run on the server's threads, so
 * values they share with the test are atomic. The time-out tests move a FakeClock by hand, so
 * their limits do not depend on the speed of the machine.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "sockserver/tests/test_support.h"

namespace vorlane::test {
namespace {

using namespace std::chrono_literals;

std::string HttpReply(const std::string& body) {
  return "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Bytes of every value, in an order that repeats only every 64 KiB.
std::string MixedBytes(size_t n) {
  std::string pattern(64 << 10, '\0');
  // i * 7 alone repeats every 256 bytes; i >> 9 adds one for each further 512. Bytes 0 and 256 are
  // both 0 but byte 512 is 1, so neighbouring 512-byte blocks differ and a lost one shows.
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<char>(i * 7 + (i >> 9));
  std::string s;
  while (s.size() < n) s += pattern;
  s.resize(n);
  return s;
}

TEST(Reply, OnlyTheFirstReplyCountsAndNoReplyOrSendDataSendsNothing) {
  struct Case {
    std::string name;
    std::vector<std::string> replies;
    std::string received;
  };
  // An empty reply counts as the first one: in "empty first" the client gets nothing and "second"
  // is dropped.
  const Case cases[] = {
      {"one", {"first"}, "first"},
      {"two", {"first", "second"}, "first"},
      {"empty first", {"", "second"}, ""},
      {"none", {}, ""},
  };
  ServerFixture f;
  std::atomic<const Case*> current{nullptr};
  f.recorder->SetHandler([&](const std::string&, int32_t socket) {
    // Called ahead of the replies, so it also shows that SendData does not use up the one reply.
    f.server->SendData(socket, "SendData sends nothing");
    for (const auto& r : current.load()->replies) f.server->SendByteData(socket, ToBytes(r));
  });
  for (const auto& c : cases) {
    current = &c;
    EXPECT_EQ(Exchange(f.port, kSimpleRequest), c.received) << c.name;
  }
}

TEST(Reply, LargeRepliesAndRepliesToUnreadBodiesArriveWhole) {
  ServerFixture f;
  const std::string big = MixedBytes(3 << 20);
  f.recorder->SetHandler([&](const std::string& header, int32_t socket) {
    f.server->SendByteData(socket, BytesOf(HttpReply(header.starts_with("POST") ? "posted" : big)));
  });
  const std::string url = "http://127.0.0.1:" + std::to_string(f.port) + "/big";
  const CurlResult got = Curl({url});
  EXPECT_EQ(got.exitCode, 0);
  EXPECT_TRUE(got.output == big) << "got " << got.output.size() << " bytes";

  // The reply goes out while the 64 KiB body is still unread; the close must not reset it.
  const CurlResult posted = Curl({"-H", "Expect:", url}, MixedBytes(64 << 10));
  EXPECT_EQ(posted.exitCode, 0);
  EXPECT_EQ(posted.output, "posted");

  // The same kind of POST over a plain socket, so that the bytes are compared up to the close,
  // header lines included.
  Client client(f.port);
  client.Send("POST /f HTTP/1.0\r\nContent-Length: 65536\r\n\r\n" + MixedBytes(64 << 10));
  EXPECT_EQ(client.ReadAll(), HttpReply("posted"));
}

TEST(Reply, AClientThatLeavesEarlyDoesNotEndTheProcess) {
  ServerFixture f;
  const std::string big = MixedBytes(8 << 20);
  f.recorder->SetHandler([&](const std::string& header, int32_t socket) {
    if (header.starts_with("GET /stream")) {
      f.server->SendStreamData(socket, Block(big));
    } else {
      f.server->SendByteData(socket, header.starts_with("GET /big") ? BytesOf(big) : ToBytes("ok"));
    }
  });
  for (const char* request : {"GET /big HTTP/1.0\r\n\r\n", "GET /stream HTTP/1.0\r\n\r\n"}) {
    Client client(f.port);
    client.Send(request);
    // One byte read means that the reply has begun, so the close comes while the server may still
    // be sending the 8 MiB.
    client.Read(1);
    client.socket.Close();
  }
  EXPECT_TRUE(WaitUntil([&] { return f.server->Connections() == 0; }));
  // Writing to a closed peer can raise SIGPIPE, which ends a process by default; an answer here
  // shows that the server still runs.
  EXPECT_EQ(Exchange(f.port, kSimpleRequest), "ok");
}

TEST(Reply, AClientThatDoesNotReadYetHoldsUpNoOtherRequest) {
  ServerFixture f;
  const std::string big = MixedBytes(8 << 20);  // more than the socket takes at once
  f.recorder->SetHandler([&](const std::string& header, int32_t socket) {
    f.server->SendByteData(socket, header.starts_with("GET /big") ? BytesOf(big) : ToBytes("ok"));
  });
  Client slow(f.port);
  slow.Send("GET /big HTTP/1.0\r\n\r\n");
  ASSERT_TRUE(f.recorder->WaitForRequests(1));
  // The slow client starts to read only after this exchange, so a send that kept the handler's
  // turn would block it.
  EXPECT_EQ(Exchange(f.port, kSimpleRequest), "ok");
  EXPECT_TRUE(slow.ReadAll() == big);
}

TEST(DeferReply, OthersAreServedMeanwhileAndTheLaterReplyArrives) {
  ServerFixture f;
  std::atomic<int32_t> deferred{0};
  f.recorder->SetHandler([&](const std::string& header, int32_t socket) {
    if (header.starts_with("GET /later")) {
      f.server->DeferReply(socket);
      deferred = socket;
    } else {
      f.server->SendByteData(socket, ToBytes("now"));
    }
  });
  Client waiting(f.port);
  waiting.Send("GET /later HTTP/1.0\r\n\r\n");
  // deferred is set after DeferReply has returned, so a nonzero value means that this thread may
  // now send the reply.
  ASSERT_TRUE(WaitUntil([&] { return deferred != 0; }));
  EXPECT_EQ(Exchange(f.port, kSimpleRequest), "now");
  EXPECT_EQ(f.server->SocketStatus(deferred), -1);
  f.server->SendByteData(deferred, ToBytes("later"));
  f.server->SendByteData(deferred, ToBytes("ignored"));
  EXPECT_EQ(waiting.ReadAll(), "later");
}

TEST(DeferReply, ALaterStreamPartStartsAStream) {
  FakeClock clock;
  WebServerOptions options;
  options.streamIdleTimeout = 100ms;
  options.clock = &clock;
  ServerFixture f(options);
  f.recorder->SetHandler([&](const std::string&, int32_t socket) { f.server->DeferReply(socket); });
  Client waiting(f.port);
  waiting.Send(kSimpleRequest);
  ASSERT_TRUE(f.recorder->WaitForRequests(1));
  const int32_t socket = f.recorder->Requests()[0].socket;
  f.server->SendStreamData(socket, Block("part"));
  std::string got;
  // Steps of 50 ms take the clock past the 100 ms allowed without a further part; the stream then
  // ends and the client sees the close.
  EXPECT_TRUE(MoveClockUntil(clock, *f.server, 50ms, [&] { return waiting.TakeArrived(got); }));
  EXPECT_EQ(got, "part");
  EXPECT_TRUE(f.recorder->WaitForEndStreams(1));
}

TEST(DeferReply, TheLimitClosesWithNothingSent) {
  FakeClock clock;
  WebServerOptions options;
  options.deferredReplyTimeout = 100ms;
  options.clock = &clock;
  ServerFixture f(options);
  f.recorder->SetHandler([&](const std::string&, int32_t socket) { f.server->DeferReply(socket); });
  Client waiting(f.port);
  waiting.Send(kSimpleRequest);
  ASSERT_TRUE(f.recorder->WaitForRequests(1));
  // Short of the limit it still waits.
  clock.Advance(99ms);
  // Makes the server look at the moved clock: at 99 of 100 ms the connection must still be there.
  f.server->ClockMoved();
  EXPECT_EQ(f.server->SocketStatus(f.recorder->Requests()[0].socket), -1);
  std::string got;
  EXPECT_TRUE(MoveClockUntil(clock, *f.server, 50ms, [&] { return waiting.TakeArrived(got); }));
  EXPECT_EQ(got, "");
  EXPECT_TRUE(WaitUntil([&] { return f.server->Connections() == 0; }));
  // No part was sent, so no stream began and none is reported as ended.
  EXPECT_TRUE(f.recorder->EndStreams().empty());
}

}  // namespace
}  // namespace vorlane::test
