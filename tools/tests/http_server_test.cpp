/*
 * Drives HTTPServer over real loopback connections while the test decides when its events run. A
 * client's request makes the server post a call into PostQueue; RunNext takes it out and runs it
 * on the test thread, where it reaches Sink, whose `answer` function replies through the server. A
 * client that reads until the connection closes therefore runs on its own thread wherever the test
 * thread must still work the queue or release the server.
 */
#include "tools/http_server.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/core/objects.h"
#include "sockserver/tests/test_support.h"

namespace vorlane {
namespace {

using test::Client;
using test::WaitUntil;

// The test's stand-in for the user-interface thread's queue: posted calls wait until the test
// thread runs them.
class PostQueue {
 public:
  Poster poster() {
    // The poster holds a pointer to this queue, so the queue must outlive every server that was
    // given it.
    return [this](std::function<void()> call) {
      std::lock_guard lock(mutex_);
      calls_.push_back(std::move(call));
      posted_.notify_all();
    };
  }
  // Runs the oldest call, waiting for one (with a safety net against hanging).
  bool RunNext() {
    std::function<void()> call;
    {
      std::unique_lock lock(mutex_);
      // The condition is checked before waiting, so a call posted earlier is taken at once.
      if (!posted_.wait_for(lock, std::chrono::seconds(20), [&] { return !calls_.empty(); })) return false;
      call = std::move(calls_.front());
      calls_.pop_front();
    }
    // Runs after the lock is released, because the call may cause another post, which needs the
    // same mutex.
    call();
    return true;
  }
  size_t Waiting() {
    std::lock_guard lock(mutex_);
    return calls_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> calls_;
};

struct Seen {
  std::string header;
  int32_t socket = 0;
  std::thread::id thread;
};

// Records each event; answers requests with the reply function when one is set.
class Sink : public HTTPServerEvents {
 public:
  void Request(const std::string& header, int32_t socket) override {
    requests.push_back({header, socket, std::this_thread::get_id()});
    // With no answer set, the request is recorded and left without a reply.
    if (answer) answer(socket);
  }
  void EndStream(int32_t socket) override { endStreams.push_back(socket); }

  std::function<void(int32_t)> answer;
  std::vector<Seen> requests;  // touched on the test thread only
  std::vector<int32_t> endStreams;
};

class HTTPServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bridge_ = std::make_unique<HTTPServer>(queue_.poster());
    bridge_->Advise(sink_);
    // Port 0 lets the system pick a free port, which the clients then get from ListeningPort().
    bridge_->Listen("127.0.0.1", 0);
    ASSERT_EQ(bridge_->LastError(), 0);
    port_ = bridge_->ListeningPort();
  }

  // Declared before the server: members are destroyed in reverse order, so the queue and the sink
  // are still there while the server shuts down.
  PostQueue queue_;
  std::shared_ptr<Sink> sink_ = std::make_shared<Sink>();
  std::unique_ptr<HTTPServer> bridge_;
  uint16_t port_ = 0;
};

TEST_F(HTTPServerTest, RequestRunsOnThePostersThreadWithTheSameBytesAndNumber) {
  // The escapes and the raw 0xE9 byte must reach the sink exactly as sent, with nothing decoded.
  const std::string header = "GET /a%2B%2541?x=%0D%0A\xE9 HTTP/1.0\r\nHost: t\r\n\r\n";
  sink_->answer = [this](int32_t socket) {
    EXPECT_EQ(bridge_->ClientAddress(socket), "127.0.0.1");
    bridge_->SendByteData(socket, ToBytes("ok"));
  };
  std::string reply;
  std::thread client([&] {
    Client c(port_);
    c.Send(header);
    reply = c.ReadAll();
  });
  ASSERT_TRUE(queue_.RunNext());
  client.join();
  ASSERT_EQ(sink_->requests.size(), 1u);
  EXPECT_EQ(sink_->requests[0].header, header);
  EXPECT_GT(sink_->requests[0].socket, 0);
  EXPECT_EQ(sink_->requests[0].thread, std::this_thread::get_id());
  EXPECT_EQ(reply, "ok");
}

TEST_F(HTTPServerTest, MembersPassTheSocketServersAnswersThrough) {
  HTTPServer second(queue_.poster());
  // The fixture's server already holds this port. The failure must show in LastError(), not as an
  // exception.
  second.Listen("127.0.0.1", port_);
  EXPECT_EQ(second.LastError(), 10048);
  EXPECT_EQ(bridge_->ClientAddress(12345), "Bad Address");
  EXPECT_EQ(bridge_->Parameter(0), 100u);
  EXPECT_THROW(bridge_->Parameter(1), ComError);
  EXPECT_EQ(bridge_->SocketStatus(12345), 0);
  EXPECT_EQ(bridge_->Connections(), 0);
  EXPECT_THROW(bridge_->Advise(nullptr), ComError);
  EXPECT_THROW(bridge_->Unadvise(99), ComError);
}

TEST_F(HTTPServerTest, ReleasingWhileARequestWaitsInTheQueueClosesItEmpty) {
  std::string reply = "unset";
  std::thread client([&] {
    Client c(port_);
    c.Send(test::kSimpleRequest);
    reply = c.ReadAll();
  });
  ASSERT_TRUE(WaitUntil([&] { return queue_.Waiting() == 1; }));
  // The request is posted but not yet run. Releasing the server must close its connection, or the
  // client's ReadAll would keep the join waiting.
  bridge_.reset();
  client.join();
  EXPECT_EQ(reply, "");
  // The posted call outlives the server. Running it must still work and must not reach the sink.
  ASSERT_TRUE(queue_.RunNext());
  EXPECT_TRUE(sink_->requests.empty());
}

TEST_F(HTTPServerTest, ReleasingEndsAnOpenStream) {
  sink_->answer = [this](int32_t socket) { bridge_->SendStreamData(socket, test::Block("part one")); };
  Client c(port_);
  c.Send(test::kSimpleRequest);
  ASSERT_TRUE(queue_.RunNext());
  // Reads just the eight bytes of the first part, because the stream stays open and ReadAll would
  // wait for its end.
  EXPECT_EQ(c.Read(8), "part one");
  bridge_.reset();
  EXPECT_EQ(c.ReadAll(), "");
}

TEST(HTTPServerRegistryTest, CreatesByProgIdWithThePoster) {
  PostQueue queue;
  RegisterHTTPServer(queue.poster());
  // The lookup ignores case: the name here is in lower case, while the one removed below is in
  // mixed case.
  const auto bridge = Create<IHTTPServer>("vorlanetools.httpserver");
  auto sink = std::make_shared<Sink>();
  bridge->Advise(sink);
  bridge->Listen("127.0.0.1", 0);
  EXPECT_EQ(bridge->LastError(), 0);
  // The registered poster points at this test's local queue, so the entry must go before the queue
  // does.
  Unregister("VorlaneTools.HTTPServer");
}

}  // namespace
}  // namespace vorlane
