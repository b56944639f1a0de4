#include <atomic>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "sockserver/tests/test_support.h"

namespace vorlane::test {
namespace {

using namespace std::chrono_literals;

// Stream idle time-outs on a clock the test moves.
WebServerOptions ShortIdleTime(const FakeClock& clock) {
  WebServerOptions options;
  options.streamIdleTimeout = 500ms;
  options.clock = &clock;
  return options;
}

// The large part goes out either as the stream's head, sent by the connection's thread, or as the
// first part after it, begun by the caller's send and finished by the thread.
TEST(Stream, ASlowClientGetsTheOldestWaitingPartAndTheLatestWhileAReadingOneGetsEvery) {
  const std::string large(8 << 20, 'A');
  for (const bool largeHead : {true, false}) {
    SCOPED_TRACE(largeHead ? "large head" : "large first part");
    ServerFixture f;
    f.recorder->SetHandler([&](const std::string& header, int32_t socket) {
      const bool slow = header.starts_with("GET /slow");
      f.server->SendStreamData(socket, Block(slow && largeHead ? std::string_view(large) : "head"));
    });
    Client slow(f.port);
    slow.Send("GET /slow HTTP/1.0\r\n\r\n");
    Client reading(f.port);
    reading.Send("GET /fast HTTP/1.0\r\n\r\n");
    ASSERT_EQ(reading.Read(4), "head");
    ASSERT_TRUE(f.recorder->WaitForRequests(2));
    int32_t slowNumber = 0, readingNumber = 0;
    for (const auto& r : f.recorder->Requests())
      (r.header.starts_with("GET /slow") ? slowNumber : readingNumber) = r.socket;
    if (!largeHead) {
      ASSERT_EQ(slow.Read(4), "head");
      f.server->SendStreamData(slowNumber, Block(std::string_view(large)));
    }
    ASSERT_EQ(slow.Read(1), "A");  // the large part is on its way; it outgrows the buffers of a client that does not read

    for (const char* part : {"<2>", "<3>", "<4>"}) {
      f.server->SendStreamData(slowNumber, Block(part));
      f.server->SendStreamData(readingNumber, Block(part));
      EXPECT_EQ(reading.Read(3), part);
    }
    EXPECT_EQ(f.server->BufferEmpty(slowNumber), 0);
    EXPECT_EQ(f.server->BufferEmpty(readingNumber), 1);

    const std::string rest = slow.Read(large.size() - 1 + 6);
    EXPECT_TRUE(rest == large.substr(1) + "<2><4>") << "received " << rest.size() << " bytes";
  }
}

TEST(Stream, AStreamNeverSendsTheSingleReply) {
  FakeClock clock;
  ServerFixture f(ShortIdleTime(clock));
  std::atomic<bool> replyFirst{true};
  f.recorder->SetHandler([&](const std::string&, int32_t socket) {
    if (replyFirst) f.server->SendByteData(socket, ToBytes("reply"));
    f.server->SendStreamData(socket, Block("head"));
    if (!replyFirst) f.server->SendByteData(socket, ToBytes("reply"));
  });
  for (bool order : {true, false}) {
    replyFirst = order;
    Client client(f.port);
    client.Send(kSimpleRequest);
    std::string got;
    EXPECT_TRUE(MoveClockUntil(clock, *f.server, 250ms, [&] { return client.TakeArrived(got); }));
    EXPECT_EQ(got, "head") << "reply first: " << order;
  }
}

TEST(Stream, EndsOnceWhenIdle) {
  FakeClock clock;
  ServerFixture f(ShortIdleTime(clock));
  f.recorder->SetHandler([&](const std::string&, int32_t socket) { f.server->SendStreamData(socket, Block("head")); });
  Client client(f.port);
  client.Send(kSimpleRequest);
  ASSERT_EQ(client.Read(4), "head");
  // Short of its idle time the stream runs on.
  clock.Advance(499ms);
  f.server->ClockMoved();
  EXPECT_EQ(f.server->SocketStatus(1), -1);
  std::string rest;
  EXPECT_TRUE(MoveClockUntil(clock, *f.server, 250ms, [&] { return client.TakeArrived(rest); }));
  EXPECT_EQ(rest, "");
  ASSERT_TRUE(WaitUntil([&] { return f.server->Connections() == 0; }));
  EXPECT_EQ(f.recorder->EndStreams(), std::vector<int32_t>{1});
}

// Parts sent straight from the caller's send count as the stream's life as much as parts its
// thread sends: a stream fed well within its idle time runs on past that time.
TEST(Stream, PartsSentAtOnceKeepTheStreamFromEndingIdle) {
  FakeClock clock;
  WebServerOptions options;
  options.streamIdleTimeout = 1000ms;
  options.clock = &clock;
  ServerFixture f(options);
  f.recorder->SetHandler([&](const std::string&, int32_t socket) { f.server->SendStreamData(socket, Block("head")); });
  Client client(f.port);
  client.Send(kSimpleRequest);
  ASSERT_EQ(client.Read(4), "head");
  // Thirty parts 600 ms apart: 18 s of a stream whose idle time is 1 s.
  for (int i = 0; i < 30; ++i) {
    f.server->SendStreamData(1, Block("<p>"));
    ASSERT_EQ(client.Read(3), "<p>");
    clock.Advance(600ms);
    f.server->ClockMoved();
  }
  EXPECT_EQ(f.server->SocketStatus(1), -1);
  EXPECT_TRUE(f.recorder->EndStreams().empty());
  // Unfed, it ends.
  EXPECT_TRUE(MoveClockUntil(clock, *f.server, 500ms, [&] { return !f.recorder->EndStreams().empty(); }));
}

TEST(Stream, EndsOnceWhenTheClientLeaves) {
  ServerFixture f;
  f.recorder->SetHandler([&](const std::string&, int32_t socket) { f.server->SendStreamData(socket, Block("head")); });
  {
    Client client(f.port);
    client.Send(kSimpleRequest);
    ASSERT_EQ(client.Read(4), "head");
  }
  const auto part = std::make_shared<const Bytes>(64 << 10, 'p');
  auto ended = [&] {
    if (f.server->BufferEmpty(1) == 1) f.server->SendStreamData(1, Block(part));
    return !f.recorder->EndStreams().empty();
  };
  ASSERT_TRUE(WaitUntil(ended));
  ASSERT_TRUE(WaitUntil([&] { return f.server->Connections() == 0; }));
  EXPECT_EQ(f.recorder->EndStreams(), std::vector<int32_t>{1});
}

TEST(Stream, TenThousandPartsAtRandomGapsArriveInOrderWithoutAnEarlyEnd) {
  ServerFixture f;
  f.recorder->SetHandler([&](const std::string&, int32_t socket) { f.server->SendStreamData(socket, Block("<head>")); });
  Client client(f.port);
  client.Send(kSimpleRequest);
  ASSERT_EQ(client.Read(6), "<head>");
  constexpr int kParts = 10000;
  std::thread feeder([&] {
    std::mt19937 random(7);
    for (int i = 1; i <= kParts; ++i) {
      f.server->SendStreamData(1, Block("<" + std::to_string(i) + ">"));
      if (random() % 10 == 0) std::this_thread::sleep_for(std::chrono::microseconds(random() % 2001));
    }
  });
  std::vector<int> seen;
  std::string pending;
  while (seen.empty() || seen.back() != kParts) {
    const std::string more = client.Read(1);
    if (more.empty()) break;
    pending += more;
    if (pending.back() == '>') {
      seen.push_back(std::stoi(pending.substr(1)));
      pending.clear();
    }
  }
  feeder.join();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), kParts);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()) && std::adjacent_find(seen.begin(), seen.end()) == seen.end());
  EXPECT_TRUE(f.recorder->EndStreams().empty());
}

}  // namespace
}  // namespace vorlane::test
