/*
 * Tests the socket layer with real loopback connections, along with its error numbers and IPv4
 * parsing. Most TCP tests start from a connected pair built on a port the system chose, then send,
 * close or shut down one end and check what the other sees. Failures are expected as Windows
 * Sockets numbers, or as the plain errno where no mapping exists. Waits are mostly bounded by a
 * deadline, so a call that hangs shows up as a timeout.
 */
#include "platform/net/socket.h"

#include <fcntl.h>
#include <netinet/in.h>

#include <cerrno>
#include <numeric>
#include <thread>

#include <gtest/gtest.h>

#include "platform/data/bytes.h"
#include "platform/net/ipv4.h"
#include "platform/net/socket_errors.h"

namespace vorlane {
namespace {

using namespace std::chrono_literals;

// In network byte order, the form in which the endpoints hold their address.
const uint32_t kLoopback = htonl(INADDR_LOOPBACK);

Deadline Soon() { return DeadlineAfter(5s); }

// A listener on a free loopback port with one connection made to it, both ends kept.
struct Connected {
  Socket listener, client, server;
  Endpoint at;
  // One thread is enough: the kernel completes the handshake from the listen backlog, so the
  // connect returns before the accept is called. Port 0 lets the system choose, and LocalEndpoint
  // reads the choice back for the client. EXPECT is used because gtest's ASSERT macros cannot
  // return from a constructor.
  Connected() {
    EXPECT_EQ(ListenTcp({kLoopback, 0}, 4, listener), 0);
    EXPECT_EQ(LocalEndpoint(listener, at), 0);
    EXPECT_EQ(ConnectTcp(at, Soon(), client), 0);
    Endpoint peer;
    EXPECT_EQ(AcceptTcp(listener, Soon(), server, peer), 0);
    EXPECT_EQ(peer.address, kLoopback);
  }
};

// Zero bytes end the loop both at the end of the stream and on failure; the error check tells them
// apart. Each chunk gets a new five-second deadline, so the limit is on silence, not on the whole
// transfer.
Bytes ReceiveUntilClosed(const Socket& s) {
  Bytes all;
  uint8_t chunk[4096];
  for (;;) {
    const auto r = ReceiveSome(s, chunk, Soon());
    if (r.bytes == 0) {
      EXPECT_EQ(r.error, 0);
      return all;
    }
    all.insert(all.end(), chunk, chunk + r.bytes);
  }
}

TEST(SocketErrors, ErrnoMapsToWindowsSocketsNumbers) {
  // The last row holds numbers that pass through unchanged, including 0 for success.
  const std::pair<int, int32_t> table[] = {
      {EADDRINUSE, 10048}, {EACCES, 10013},       {EADDRNOTAVAIL, 10049}, {EINVAL, 10022},
      {ECONNREFUSED, 10061}, {ETIMEDOUT, 10060}, {ECONNRESET, 10054},    {EMFILE, 10024},
      {EAGAIN, 10035},     {ECONNABORTED, 10053}, {ENOTCONN, 10057},    {EHOSTUNREACH, 10065},
      {ENOENT, ENOENT},    {EPIPE, EPIPE},       {0, 0},
  };
  for (auto [errnum, expected] : table) EXPECT_EQ(SocketErrorFromErrno(errnum), expected) << errnum;
}

TEST(SocketErrors, TextsAreTheSystemsOwn) {
  // The numbers follow Windows, the texts are the C library's. A host that is not found has no
  // errno, so its text is the resolver's.
  const std::pair<int32_t, const char*> table[] = {
      {wsa::kConnectionRefused, "Connection refused"}, {wsa::kTimedOut, "Connection timed out"},
      {wsa::kConnectionReset, "Connection reset by peer"}, {EPIPE, "Broken pipe"},
      {wsa::kHostNotFound, "Name or service not known"},
  };
  for (auto [number, text] : table) EXPECT_EQ(SocketErrorText(number), text) << number;
}

TEST(Ipv4, ParsesByInetAtonRulesAndFormatsDotted) {
  // With fewer than four parts, the last one fills the remaining bytes: in "10.1.258", 258 is 1 *
  // 256 + 2 and gives 10.1.1.2. A single number is the whole address, 0x marks hexadecimal and a
  // leading 0 octal. The last entry carries a trailing NUL in its length and must be refused.
  const std::pair<std::string, std::optional<std::string>> table[] = {
      {"127.0.0.1", "127.0.0.1"},     {"0.0.0.0", "0.0.0.0"},
      {"255.255.255.255", "255.255.255.255"}, {"192.168.1.20", "192.168.1.20"},
      {"127.1", "127.0.0.1"},         {"10.1.258", "10.1.1.2"},
      {"0x7f.0.0.01", "127.0.0.1"},   {"3232235777", "192.168.1.1"},
      {"", std::nullopt},             {"256.0.0.1", std::nullopt},
      {"1.2.3.4.5", std::nullopt},    {"localhost", std::nullopt},
      {"1.2.3.x", std::nullopt},      {std::string("1.2.3.4\0", 8), std::nullopt},
  };
  for (const auto& [text, expected] : table) {
    const auto parsed = ParseIpv4(text);
    ASSERT_EQ(parsed.has_value(), expected.has_value()) << text;
    if (parsed) {
      EXPECT_EQ(FormatIpv4(*parsed), *expected) << text;
    }
  }
}

TEST(Ipv4, ResolvesDottedTextAndLocalNames) {
  uint32_t address = 0;
  EXPECT_EQ(ResolveIpv4("127.0.0.1", address), 0);
  EXPECT_EQ(address, kLoopback);
  address = 0;
  EXPECT_EQ(ResolveIpv4("localhost", address), 0);
  // Only the first part is compared, because a hosts file may map the name to another loopback
  // address.
  EXPECT_EQ(FormatIpv4(address).substr(0, 4), "127.");
  EXPECT_EQ(ResolveIpv4("", address), wsa::kHostNotFound);
}

TEST(Socket, ListenerReadsBackItsPortAndRefusesASecondHolder) {
  Connected c;
  EXPECT_NE(c.at.port, 0);
  Socket second;
  EXPECT_EQ(ListenTcp({kLoopback, c.at.port}, 4, second), wsa::kAddressInUse);
  EXPECT_FALSE(second.IsOpen());
  // The address comes from a range reserved for documentation, so no local interface should have
  // it. Port 0 rules out a port conflict as the cause.
  Socket nowhere;
  EXPECT_EQ(ListenTcp({*ParseIpv4("203.0.113.9"), 0}, 4, nowhere), wsa::kAddressNotAvailable);
}

TEST(Socket, ConnectToAClosedPortIsRefused) {
  Endpoint at;
  {
    // Leaving this scope closes the listener, which leaves a port number that was valid a moment
    // ago and has no one listening.
    Socket listener;
    ASSERT_EQ(ListenTcp({kLoopback, 0}, 1, listener), 0);
    LocalEndpoint(listener, at);
  }
  Socket client;
  EXPECT_EQ(ConnectTcp(at, Soon(), client), wsa::kConnectionRefused);
  EXPECT_FALSE(client.IsOpen());
}

TEST(Socket, AStartedConnectionIsWaitedForSeparately) {
  Socket listener;
  ASSERT_EQ(ListenTcp({kLoopback, 0}, 1, listener), 0);
  Endpoint at;
  LocalEndpoint(listener, at);
  Socket client;
  ASSERT_EQ(StartConnectTcp(at, client), 0);
  EXPECT_EQ(WaitConnected(client, Soon()), 0);
  listener.Close();
  Socket refused;
  // A refusal on loopback may be reported by the start itself or only by the wait; either is
  // accepted.
  const int32_t started = StartConnectTcp(at, refused);
  const int32_t error = started != 0 ? started : WaitConnected(refused, Soon());
  EXPECT_EQ(error, wsa::kConnectionRefused);
}

TEST(Socket, SendSomeTakesWhatFitsAndTimesOutWhenNothingDoes) {
  Connected c;
  const Bytes chunk(256 << 10, 'x');
  size_t taken = 0;
  SendResult r;
  // Nobody reads at the other end, so the socket buffers fill up until a call takes nothing. The
  // bound of 1000 rounds, 250 MiB in all, keeps the loop finite.
  for (int i = 0; i < 1000; ++i) {
    r = SendSome(c.client, chunk, Deadline{});  // a past deadline: no waiting for room
    taken += r.bytes;
    if (r.error != 0) break;
    EXPECT_LE(r.bytes, chunk.size());
  }
  EXPECT_EQ(r.bytes, 0u);
  EXPECT_EQ(r.error, wsa::kTimedOut);
  EXPECT_GT(taken, 0u);
  // Ending the stream lets the reader finish. The byte count must match exactly, so partial sends
  // have to be reported truthfully.
  ASSERT_EQ(ShutdownWrite(c.client), 0);
  EXPECT_EQ(ReceiveUntilClosed(c.server).size(), taken);
  c.server.Close();
  for (int i = 0; i < 100 && r.error == 0; ++i) r = SendSome(c.client, chunk, Soon());
  EXPECT_NE(r.error, 0);
}

TEST(Socket, BothEndsKnowEachOthersAddress) {
  Connected c;
  Endpoint clientSide, serverSeesPeer, clientSeesPeer;
  ASSERT_EQ(LocalEndpoint(c.client, clientSide), 0);
  ASSERT_EQ(PeerEndpoint(c.server, serverSeesPeer), 0);
  ASSERT_EQ(PeerEndpoint(c.client, clientSeesPeer), 0);
  EXPECT_EQ(serverSeesPeer.address, clientSide.address);
  EXPECT_EQ(serverSeesPeer.port, clientSide.port);
  EXPECT_EQ(clientSeesPeer.port, c.at.port);
  // A listener has a local address but no peer.
  Endpoint none;
  EXPECT_EQ(PeerEndpoint(c.listener, none), wsa::kNotConnected);
}

TEST(Socket, APeerThatClosedIsSeenWithoutLosingWhatItSent) {
  Connected c;
  EXPECT_FALSE(PeerHasClosed(c.client));
  ASSERT_EQ(SendAll(c.server, Bytes{'b', 'y', 'e'}, Soon()), 0);
  EXPECT_FALSE(PeerHasClosed(c.client));  // data alone is no close
  c.server.Close();  // on loopback the end of the stream arrives within the call
  EXPECT_TRUE(PeerHasClosed(c.client));
  // The three bytes must still be readable after the checks above, so PeerHasClosed may not
  // consume data.
  uint8_t buffer[8];
  const auto r = ReceiveSome(c.client, buffer, Soon());
  EXPECT_EQ(r.bytes, 3u);
  EXPECT_TRUE(PeerHasClosed(Socket()));
}

TEST(Socket, EveryDescriptorIsCloseOnExec) {
  Connected c;
  Socket udp;
  ASSERT_EQ(OpenUdp({kLoopback, 0}, udp), 0);
  // The flag belongs to each descriptor and an accepted socket does not inherit it from its
  // listener, so all four ways of opening one are checked. Without it, a spawned program would
  // hold ports and connections open.
  for (const Socket* s : {&c.listener, &c.client, &c.server, &udp})
    EXPECT_TRUE(fcntl(s->Fd(), F_GETFD) & FD_CLOEXEC);
}

TEST(Socket, PiecesArriveWholeAndInOrderThenTheEndOfTheStream) {
  Connected c;
  Bytes big(3 << 20);
  std::iota(big.begin(), big.end(), uint8_t{0});
  const Bytes head = {'h', 'e', 'a', 'd'}, empty, tail = {'t'};
  const ByteView pieces[] = {head, empty, big, tail};
  Bytes received;
  // The reader has to run alongside the send: 3 MiB may not fit in the socket buffers, and SendAll
  // would then wait until its deadline.
  std::thread reader([&] { received = ReceiveUntilClosed(c.client); });
  EXPECT_EQ(SendAll(c.server, pieces, Soon(), 32768), 0);
  // Must come before the join, since the reader returns only at the end of the stream. The empty
  // piece sent earlier must not look like that end.
  EXPECT_EQ(ShutdownWrite(c.server), 0);
  reader.join();
  Bytes expected = head;
  expected.insert(expected.end(), big.begin(), big.end());
  expected.push_back('t');
  EXPECT_TRUE(received == expected) << "received " << received.size() << " bytes";
}

TEST(Socket, ReceiveFromASilentPeerEndsAtTheDeadline) {
  Connected c;
  uint8_t buffer[16];
  const auto r = ReceiveSome(c.server, buffer, DeadlineAfter(30ms));
  EXPECT_EQ(r.bytes, 0u);
  EXPECT_EQ(r.error, wsa::kTimedOut);
  Socket none;
  Endpoint peer;
  // The only connection was already accepted by Connected, so the queue is empty and the past
  // deadline ends the call without waiting.
  EXPECT_EQ(AcceptTcp(c.listener, Deadline{}, none, peer), wsa::kTimedOut);
}

TEST(Socket, SendingToAVanishedPeerFailsWithoutEndingTheProcess) {
  Connected c;
  c.client.Close();
  const Bytes chunk(64 << 10, 'x');
  int32_t error = 0;
  // The first sends may succeed, because the kernel takes the data before the peer's reset
  // arrives. An unsuppressed SIGPIPE would end the test program here.
  for (int i = 0; i < 100 && error == 0; ++i) error = SendAll(c.server, chunk, Soon());
  EXPECT_TRUE(error == EPIPE || error == wsa::kConnectionReset) << error;
}

TEST(Socket, ShutdownBothWakesAThreadWaitingToReceive) {
  Connected c;
  ReceiveResult r{1, 1};
  std::thread waiter([&] {
    uint8_t buffer[16];
    r = ReceiveSome(c.server, buffer, kNoDeadline);
  });
  // This may run before the thread starts to receive; the result is the same, as receiving on a
  // shut-down socket reports the end at once. With no deadline, a missed wake-up would hang the
  // join.
  ShutdownBoth(c.server);
  waiter.join();
  EXPECT_TRUE(r.Closed());
}

TEST(Socket, UdpRoundTripOnSystemChosenPorts) {
  Socket a, b;
  ASSERT_EQ(OpenUdp({kLoopback, 0}, a), 0);
  ASSERT_EQ(OpenUdp({kLoopback, 0}, b), 0);
  Endpoint atA, atB, from;
  LocalEndpoint(a, atA);
  LocalEndpoint(b, atB);
  EXPECT_NE(atA.port, 0);
  const Bytes ping = {'p', 'i', 'n', 'g'};
  ASSERT_EQ(SendTo(a, atB, ping), 0);
  uint8_t buffer[64];
  auto r = ReceiveFrom(b, buffer, Soon(), from);
  ASSERT_EQ(r.error, 0);
  EXPECT_EQ(Bytes(buffer, buffer + r.bytes), ping);
  EXPECT_EQ(from.port, atA.port);
  ASSERT_EQ(SendTo(b, from, Bytes{'o', 'k'}), 0);
  r = ReceiveFrom(a, buffer, Soon(), from);
  EXPECT_EQ(r.bytes, 2u);
  EXPECT_EQ(from.port, atB.port);
  EXPECT_EQ(ReceiveFrom(a, buffer, DeadlineAfter(10ms), from).error, wsa::kTimedOut);
  // 100 bytes go into a 64-byte buffer: 64 are delivered, the other 36 are lost with the datagram,
  // and the flag reports it.
  ASSERT_EQ(SendTo(b, atA, Bytes(100, 'x')), 0);
  r = ReceiveFrom(a, buffer, Soon(), from);
  EXPECT_EQ(r.bytes, sizeof buffer);
  EXPECT_TRUE(r.truncated);
}

}  // namespace
}  // namespace vorlane
