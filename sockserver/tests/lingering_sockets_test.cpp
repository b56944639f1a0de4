#include <arpa/inet.h>
#include <poll.h>

#include <vector>

#include <gtest/gtest.h>

#include "sockserver/lingering_sockets.h"
#include "sockserver/tests/test_support.h"

namespace vorlane::test {
namespace {

bool Readable(int fd) {
  pollfd entry{fd, POLLIN, 0};
  return poll(&entry, 1, 0) > 0;
}

// More ended clients than one turn takes: every socket is closed over a few turns, and the set's
// descriptor falls quiet once they are.
TEST(LingeringSockets, ClosesEverySocketWhoseClientEndedAndThenFallsQuiet) {
  constexpr size_t kSockets = 150;
  Socket listener;
  ASSERT_EQ(ListenTcp({htonl(INADDR_LOOPBACK), 0}, kSockets, listener), 0);
  Endpoint at;
  ASSERT_EQ(LocalEndpoint(listener, at), 0);
  LingeringSockets lingering;
  std::vector<Socket> clients(kSockets);
  for (Socket& client : clients) {
    ASSERT_EQ(ConnectTcp(at, DeadlineAfter(std::chrono::seconds(5)), client), 0);
    Socket accepted;
    Endpoint peer;
    ASSERT_EQ(AcceptTcp(listener, DeadlineAfter(std::chrono::seconds(5)), accepted, peer), 0);
    ASSERT_EQ(ShutdownWrite(accepted), 0);
    lingering.Add(std::move(accepted));
  }
  const size_t withLingering = DescriptorCount();
  clients.clear();
  EXPECT_TRUE(WaitUntil([&] {
    lingering.Serve();
    return DescriptorCount() == withLingering - 2 * kSockets;
  }));
  EXPECT_FALSE(Readable(lingering.Fd()));
}

}  // namespace
}  // namespace vorlane::test
