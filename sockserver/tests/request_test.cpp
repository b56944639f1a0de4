/*
 * Sends headers to a live server and checks which ones reach the handler, in what form, and what a
 * connection costs while its header is unfinished or its reply is pending. Header time-outs run on
 * a FakeClock, moved in steps until the client sees the close. Thread counts are compared with a
 * baseline taken once the server is up. Several tests wait for Connections() to reach a number
 * first, as a connected client may not have been accepted yet.
 */
#include <atomic>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "platform/net/socket_errors.h"
#include "sockserver/request_reader.h"
#include "sockserver/tests/test_support.h"

namespace vorlane::test {
namespace {

using namespace std::chrono_literals;

// Header time-outs on a clock the test moves.
WebServerOptions ShortHeaderTime(const FakeClock& clock) {
  // The options hold a pointer to the clock, so the caller's clock must outlive the server built
  // from them.
  WebServerOptions options;
  options.headerTimeout = 300ms;
  options.clock = &clock;
  return options;
}


TEST(Request, HeaderArrivesExactlyAsSent) {
  ServerFixture f;
  AnswerOk(f);
  const std::string full(RequestReader::kMaxHeaderBytes, 'a');
  const std::string escapes = "GET /a%20b?x=%26&y=%3d+z%00%0d%0a%25%2B%252e HTTP/1.0\r\nX-Name: caf\xE9 \xC3\xBC\r\n\r\n";
  struct Case {
    std::string name;
    std::string sent;
    std::string header;
    bool oneByteAtATime;
  };
  const Case cases[] = {
      {"escapes, plus and high bytes unchanged", escapes, escapes, false},
      {"one byte at a time", escapes, escapes, true},
      {"body left out", "POST /f HTTP/1.0\r\nContent-Length: 4\r\n\r\nbody", "POST /f HTTP/1.0\r\nContent-Length: 4\r\n\r\n", false},
      {"full without a blank line", full, full, false},
      {"longer without a blank line", full + "tail\r\n\r\n", full, false},
  };
  size_t delivered = 0;
  for (const auto& c : cases) {
    Client client(f.port);
    if (c.oneByteAtATime) {
      // One send for each byte, so that the header can arrive over many receives with the blank
      // line split between them.
      for (char ch : c.sent) client.Send(std::string_view(&ch, 1));
    } else {
      client.Send(c.sent);
    }
    EXPECT_EQ(client.ReadAll(), "ok") << c.name;
    // Clients run one after another, so once this many requests are recorded the last one belongs
    // to this row.
    ASSERT_TRUE(f.recorder->WaitForRequests(++delivered));
    EXPECT_TRUE(f.recorder->Requests().back().header == c.header) << c.name;
  }
}

TEST(Request, UnfinishedHeadersCloseWithoutAnEvent) {
  FakeClock clock;
  ServerFixture f(ShortHeaderTime(clock));
  AnswerOk(f);
  struct Case {
    std::string name;
    std::string sent;
    bool halfClose;
  };
  // None of these holds CR LF CR LF. In the first two the client keeps its side open, so only the
  // header time-out can end them; in the third it shuts its sending side.
  const Case cases[] = {
      {"bare line feeds", "GET / HTTP/1.0\n\n", false},
      {"nothing sent", "", false},
      {"client ends its side mid-header", "GET / HTTP/1.0\r\n", true},
  };
  for (const auto& c : cases) {
    Client client(f.port);
    client.Send(c.sent);
    if (c.halfClose) client.ShutdownWrite();
    std::string got;
    EXPECT_TRUE(MoveClockUntil(clock, *f.server, 100ms, [&] { return client.TakeArrived(got); })) << c.name;
    EXPECT_EQ(got, "") << c.name;
  }
  EXPECT_TRUE(f.recorder->Requests().empty());
}

// Each byte arrives within the time-out of the one before, yet the whole header is out of time.
TEST(Request, ASlowHeaderIsClosedWhileStillSending) {
  FakeClock clock;
  ServerFixture f(ShortHeaderTime(clock));
  AnswerOk(f);
  Client client(f.port);
  client.Send("GET /");
  std::string got;
  // The clock moves 20 ms between bytes, far below the 300 ms allowed, so the total runs out after
  // about 15 steps. A failing send counts as the close too, since the server may close while bytes
  // are still on their way.
  EXPECT_TRUE(MoveClockUntil(clock, *f.server, 20ms, [&] { return client.Send("a") != 0 || client.TakeArrived(got); }));
  EXPECT_EQ(got, "");
  EXPECT_TRUE(f.recorder->Requests().empty());
}

TEST(Request, ThreeHundredSlowClientsHoldAtMost256ThreadsThenANormalRequestIsAnswered) {
  FakeClock clock;
  WebServerOptions options = ShortHeaderTime(clock);
  // The cap leaves 44 of the 300 clients in the backlog; they get a slot only as earlier
  // connections time out.
  options.maxConnections = 256;
  ServerFixture f(options);
  AnswerOk(f);
  const size_t baseline = ThreadCount();
  std::vector<std::unique_ptr<Client>> slow;
  for (int i = 0; i < 300; ++i) {
    slow.push_back(std::make_unique<Client>(f.port));
    slow.back()->Send("GET /");
  }
  size_t most = 0;
  auto allClosed = [&] {
    most = std::max(most, ThreadCount());
    for (auto& c : slow) {
      if (!c->socket.IsOpen()) continue;
      uint8_t byte;
      // A time-out means that this client is still connected with nothing to read; another result
      // is taken as the server's close. Clients found closed are skipped on later looks.
      const auto r = ReceiveSome(c->socket, std::span(&byte, 1), Deadline{});
      if (r.error == wsa::kTimedOut) return false;
      c->socket.Close();
    }
    return true;
  };
  EXPECT_TRUE(MoveClockUntil(clock, *f.server, 100ms, allClosed, 60s));
  EXPECT_LE(most - baseline, 256u);
  EXPECT_EQ(Exchange(f.port, kSimpleRequest), "ok");
  // This is the final request alone: the 300 unfinished headers raised no event.
  EXPECT_TRUE(f.recorder->Requests().size() == 1);
}

TEST(Request, HeadersStillArrivingHoldNoThreadAndOthersAreAnsweredMeanwhile) {
  ServerFixture f;
  AnswerOk(f);
  const size_t baseline = ThreadCount();
  std::vector<std::unique_ptr<Client>> slow;
  for (int i = 0; i < 20; ++i) {
    slow.push_back(std::make_unique<Client>(f.port));
    slow.back()->Send("GET /");
  }
  ASSERT_TRUE(WaitUntil([&] { return f.server->Connections() == 20; }));
  EXPECT_EQ(Exchange(f.port, kSimpleRequest), "ok");
  EXPECT_LE(ThreadCount(), baseline + 2);  // the one answered, and one waiting for the next
  for (auto& c : slow) c->Send(" HTTP/1.0\r\n\r\n");
  for (auto& c : slow) EXPECT_EQ(c->ReadAll(), "ok");
  EXPECT_EQ(f.recorder->Requests().size(), 21u);
}

TEST(Request, AtTheCapTheNextConnectionWaitsForAFreedSlot) {
  WebServerOptions options;
  options.maxConnections = 2;
  ServerFixture f(options);
  AnswerOk(f);
  auto first = std::make_unique<Client>(f.port);
  Client second(f.port);
  ASSERT_TRUE(WaitUntil([&] { return f.server->Connections() == 2; }));
  Client third(f.port);  // waits in the backlog
  third.Send(kSimpleRequest);
  uint8_t byte;
  EXPECT_EQ(ReceiveSome(third.socket, std::span(&byte, 1), Deadline{}).error, wsa::kTimedOut);
  EXPECT_EQ(f.server->Connections(), 2);
  // Closing a client that sent nothing ends its connection and frees the slot the third one waits
  // for.
  first.reset();
  EXPECT_EQ(third.ReadAll(), "ok");
  EXPECT_EQ(f.recorder->Requests().size(), 1u);
}

TEST(Request, IdleConnectionThreadsEnd) {
  std::mutex mutex;
  std::vector<int32_t> deferred;
  WebServerOptions options;
  options.idleThreadTime = 20ms;
  ServerFixture f(options);
  f.recorder->SetHandler([&](const std::string&, int32_t socket) {
    // Defer first, then record: a number in the list is one that the test may answer from outside
    // the handler.
    f.server->DeferReply(socket);
    std::lock_guard lock(mutex);
    deferred.push_back(socket);
  });
  const size_t baseline = ThreadCount();
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < 4; ++i) {
    clients.push_back(std::make_unique<Client>(f.port));
    clients.back()->Send(kSimpleRequest);
  }
  // Each connection waiting for its reply holds a thread.
  ASSERT_TRUE(WaitUntil([&] { return ThreadCount() == baseline + 4; }));
  // Four threads can be up before all four handlers have run, so the list is waited for as well.
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard lock(mutex);
    return deferred.size() == 4;
  }));
  {
    std::lock_guard lock(mutex);
    for (int32_t socket : deferred) f.server->SendByteData(socket, ToBytes("ok"));
  }
  for (auto& c : clients) {
    EXPECT_EQ(c->ReadAll(), "ok");
    c.reset();
  }
  // With no connection left to serve, the threads end after 20 ms idle and the count falls back to
  // the baseline.
  EXPECT_TRUE(WaitUntil([&] { return ThreadCount() == baseline; }));
}

TEST(Request, RequestsThatWaitAndBecomeReadyTogetherEachGetTheirEvent) {
  std::atomic<bool> release{false};
  std::mutex mutex;
  std::vector<int32_t> deferred;
  ServerFixture f;
  f.recorder->SetHandler([&](const std::string& header, int32_t socket) {
    // Requests are raised one at a time, so while the handler stays in this loop the 40 clients
    // below wait for their events.
    if (header.starts_with("GET /busy")) {
      while (!release) std::this_thread::sleep_for(1ms);
      f.server->SendByteData(socket, ToBytes("ok"));
      return;
    }
    f.server->DeferReply(socket);
    std::lock_guard lock(mutex);
    deferred.push_back(socket);
  });
  Client busy(f.port);
  busy.Send("GET /busy HTTP/1.0\r\n\r\n");
  ASSERT_TRUE(f.recorder->WaitForRequests(1));
  // Their headers arrive while the handler is busy, and are read together.
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < 40; ++i) {
    clients.push_back(std::make_unique<Client>(f.port));
    clients.back()->Send(kSimpleRequest);
  }
  // The 40 clients and the busy one make 41. The handler is released only then, so that all of
  // them are connected while it is still held.
  ASSERT_TRUE(WaitUntil([&] { return f.server->Connections() == 41; }));
  release = true;
  EXPECT_EQ(busy.ReadAll(), "ok");
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard lock(mutex);
    return deferred.size() == 40;  // each handler has deferred its reply
  }));
  {
    std::lock_guard lock(mutex);
    for (int32_t socket : deferred) f.server->SendByteData(socket, ToBytes("later"));
  }
  for (auto& c : clients) EXPECT_EQ(c->ReadAll(), "later");
}

TEST(Request, TwoRequestsAreNeverInsideTheHandlerAtOnce) {
  ServerFixture f;
  std::atomic<int> inside{0}, most{0};
  f.recorder->SetHandler([&](const std::string&, int32_t socket) {
    // now is 2 or more if another request is inside; most keeps the highest value seen, so 1 at
    // the end means that no overlap was observed.
    const int now = ++inside;
    most = std::max(most.load(), now);
    std::this_thread::sleep_for(2ms);  // widens the window in which an overlap would show
    --inside;
    f.server->SendByteData(socket, ToBytes("ok"));
  });
  std::vector<std::thread> clients;
  std::atomic<int> answered{0};
  for (int i = 0; i < 8; ++i)
    clients.emplace_back([&] { answered += Exchange(f.port, kSimpleRequest) == "ok"; });
  for (auto& t : clients) t.join();
  EXPECT_EQ(answered, 8);
  EXPECT_EQ(most, 1);
}

}  // namespace
}  // namespace vorlane::test
