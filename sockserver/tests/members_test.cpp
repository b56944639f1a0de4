/*
 * Exercises the server's public members: parameters, creation by ProgID, queries about a
 * connection, numbering, event sinks, and behaviour with no free descriptors. A connection is
 * queried from inside the handler where it must be live, and after the exchange where it must be
 * gone; connections end on the server's own threads, so that later state is waited for. The two
 * descriptor tests lower a limit of the whole process and restore it.
 */
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <mutex>
#include <optional>

#include <gtest/gtest.h>

#include "platform/core/errors.h"
#include "platform/core/objects.h"
#include "sockserver/tests/test_support.h"

// The address sanitizer's build (GCC or Clang) also checks dynamic types, which needs descriptors
// of its own to inspect memory: with none free it reports objects that are sound.
#if defined(__SANITIZE_ADDRESS__)
#define VORLANE_CHECKS_NEED_DESCRIPTORS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORLANE_CHECKS_NEED_DESCRIPTORS 1
#endif
#endif

namespace vorlane::test {
namespace {

// Gives the number of the ComError that f raises, or 0 when f returns normally. Other exception
// types pass through and fail the test.
long ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ComError& e) {
    return e.number;
  }
  return 0;
}

TEST(Members, ParameterZeroReads100AndOtherIndexesAreInvalid) {
  VLWebServer server;
  EXPECT_EQ(server.Parameter(0), 100u);
  // Writing index 0 is accepted without effect: the next read still gives 100, not 7.
  EXPECT_EQ(ErrorOf([&] { server.Parameter(0, 7); }), 0);
  EXPECT_EQ(server.Parameter(0), 100u);
  for (int32_t index : {1, -1, 100}) {
    EXPECT_EQ(ErrorOf([&] { server.Parameter(index); }), hresult::kInvalidArgument) << index;
    EXPECT_EQ(ErrorOf([&] { server.Parameter(index, 0); }), hresult::kInvalidArgument) << index;
  }
  EXPECT_EQ(hresult::kInvalidArgument, static_cast<int32_t>(0x80070057u));
}

TEST(Members, RegisteredUnderBothProgIds) {
  RegisterWebServer();
  for (const char* progId : {"VLWebServer.VLWebServer", "vlwebserver.vlwebserver.1"}) {
    auto server = Create<IVLWebServer>(progId);
    ASSERT_TRUE(server) << progId;
    EXPECT_EQ(server->Connections(), 0);
  }
}

TEST(Members, UnknownNumbersAnswerBadAddressAndZeros) {
  VLWebServer server;
  // No client has connected, so these numbers match nothing. The queries give their fallback
  // values, and the sending calls must return without throwing.
  for (int32_t number : {0, 1, -5, INT32_MAX}) {
    EXPECT_EQ(server.ClientAddress(number), "Bad Address");
    EXPECT_EQ(server.BufferEmpty(number), 0);
    EXPECT_EQ(server.SocketStatus(number), 0);
    server.SendByteData(number, ToBytes("x"));
    server.SendStreamData(number, Block("x"));
    server.DeferReply(number);
    server.CloseStream(number);
    server.SendData(number, "x");
  }
  EXPECT_EQ(server.Connections(), 0);
}

TEST(Members, NumbersRiseFromOneAndTheHandlerSeesItsConnection) {
  ServerFixture f;
  struct Seen {
    std::string address;
    int32_t bufferEmpty;
    int16_t status;
    int16_t connections;
  };
  std::mutex mutex;
  std::vector<Seen> seen;
  f.recorder->SetHandler([&](const std::string&, int32_t socket) {
    std::lock_guard lock(mutex);
    // The values are read before the reply goes out, while the connection is surely live. They are
    // checked later on the test thread, hence the mutex.
    seen.push_back({f.server->ClientAddress(socket), f.server->BufferEmpty(socket), f.server->SocketStatus(socket),
                    f.server->Connections()});
    f.server->SendByteData(socket, ToBytes(std::to_string(socket)));
  });
  for (const char* expected : {"1", "2", "3"}) EXPECT_EQ(Exchange(f.port, kSimpleRequest), expected);
  std::lock_guard lock(mutex);
  ASSERT_EQ(seen.size(), 3u);
  for (const auto& s : seen) {
    EXPECT_EQ(s.address, "127.0.0.1");
    EXPECT_EQ(s.bufferEmpty, 1);
    EXPECT_EQ(s.status, -1);
    // A lower bound: the connection being handled counts itself, and the test leaves open whether
    // an earlier one has ended yet.
    EXPECT_GE(s.connections, 1);
  }
  // Ended connections stop counting at once and leave the table soon after.
  EXPECT_TRUE(WaitUntil([&] { return f.server->Connections() == 0; }));
  EXPECT_EQ(f.server->SocketStatus(1), 0);
  EXPECT_TRUE(WaitUntil([&] { return f.server->ClientAddress(1) == "Bad Address"; }));
}

TEST(Members, NumbersWrapPastTheLargestToOne) {
  WebServerOptions options;
  // The first client gets 2147483647 and the second gets 1, so two requests are enough to show the
  // wrap.
  options.firstConnectionNumber = INT32_MAX;
  ServerFixture f(options);
  f.recorder->SetHandler([&](const std::string&, int32_t socket) {
    f.server->SendByteData(socket, ToBytes(std::to_string(socket)));
  });
  EXPECT_EQ(Exchange(f.port, kSimpleRequest), std::to_string(INT32_MAX));
  EXPECT_EQ(Exchange(f.port, kSimpleRequest), "1");
}

TEST(Members, SinksComeAndGoAndAThrowingSinkDoesNotStopTheOthers) {
  ServerFixture f;
  struct Thrower : VLWebServerEvents {
    std::atomic<int> calls{0};
    void Request(const std::string&, int32_t) override {
      ++calls;
      throw std::runtime_error("sink failed");
    }
  };
  auto thrower = std::make_shared<Thrower>();
  const int32_t cookie = f.server->Advise(thrower);
  auto second = std::make_shared<Recorder>();
  second->SetHandler([&](const std::string&, int32_t socket) { f.server->SendByteData(socket, ToBytes("ok")); });
  // This sink sends the reply, so "ok" at the client shows that the other sink's exception did not
  // stop the event.
  f.server->Advise(second);

  EXPECT_EQ(Exchange(f.port, kSimpleRequest), "ok");
  EXPECT_EQ(thrower->calls, 1);
  f.server->Unadvise(cookie);
  EXPECT_EQ(Exchange(f.port, kSimpleRequest), "ok");
  EXPECT_EQ(thrower->calls, 1);
  EXPECT_EQ(f.recorder->Requests().size(), 2u);

  // A cookie works once: the same value fails after its sink is gone.
  EXPECT_EQ(ErrorOf([&] { f.server->Unadvise(cookie); }), hresult::kNoConnection);
  EXPECT_EQ(ErrorOf([&] { f.server->Advise(nullptr); }), hresult::kPointer);
}

// Fills every free descriptor slot below the soft limit; restores it when it goes.
struct NoFreeDescriptors {
  rlimit saved{};
  std::vector<int> fillers;
  NoFreeDescriptors() {
    getrlimit(RLIMIT_NOFILE, &saved);
    rlimit low = saved;
    low.rlim_cur = 256;
    setrlimit(RLIMIT_NOFILE, &low);
    // dup takes the lowest free slot and returns -1 once none is left below the limit, which ends
    // the loop. Descriptor 0 must be open for this to fill anything.
    for (int fd; (fd = dup(0)) >= 0;) fillers.push_back(fd);
  }
  ~NoFreeDescriptors() {
    for (int fd : fillers) close(fd);
    setrlimit(RLIMIT_NOFILE, &saved);
  }
};

TEST(Members, ConstructionWithoutDescriptorsRaisesCannotCreate) {
#ifdef VORLANE_CHECKS_NEED_DESCRIPTORS
  GTEST_SKIP() << "the undefined-behaviour checks need descriptors of their own to inspect memory";
#endif
  long error = 0;
  {
    NoFreeDescriptors none;
    // Only the number leaves this block; it is checked once the descriptors are free again, since
    // the test framework may need some to report.
    error = ErrorOf([] { VLWebServer server; });
  }
  EXPECT_EQ(error, err::kCannotCreateObject);
}

TEST(Members, RunningOutOfDescriptorsPausesAcceptingAndServesLater) {
#ifdef VORLANE_CHECKS_NEED_DESCRIPTORS
  GTEST_SKIP() << "the undefined-behaviour checks need descriptors of their own to inspect memory";
#endif
  ServerFixture f;
  AnswerOk(f);
  std::optional<Client> client;
  {
    NoFreeDescriptors none;
    // The client's socket takes this slot, which leaves none for the server's side. Connect and
    // send still succeed, because the kernel completes the handshake and holds the bytes before
    // the server accepts.
    close(none.fillers.back());  // one slot, for the client
    none.fillers.pop_back();
    client.emplace(f.port);
    client->Send(kSimpleRequest);
    // The slots come back only once the control thread has met the full table.
    EXPECT_TRUE(WaitUntil([&] { return f.server->AcceptPauses() > 0; }));
  }
  EXPECT_EQ(client->ReadAll(), "ok");
}

}  // namespace
}  // namespace vorlane::test
