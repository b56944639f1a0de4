/*
 * Tests the scripted server with a plain blocking client over loopback. Each test gives a script,
 * plays the client's side by hand and then looks at the recorded lines, the connection count or
 * the bytes received. Where lines are checked, the client is closed first by leaving its scope,
 * because the server's Lines waits for the connection to end.
 */
#include "tools/tests/scripted_line_server.h"

#include <gtest/gtest.h>
#include <netinet/in.h>

#include "platform/net/socket_errors.h"

namespace vorlane::testpeers {
namespace {

using namespace std::chrono_literals;

struct Client {
  Socket socket;
  explicit Client(uint16_t port) {
    EXPECT_EQ(ConnectTcp({htonl(INADDR_LOOPBACK), port}, DeadlineAfter(5s), socket), 0);
  }
  void Send(std::string_view text) {
    EXPECT_EQ(SendAll(socket, ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                      DeadlineAfter(5s)),
              0);
  }
  // Reads until `count` bytes came or the server closed.
  std::string Read(size_t count) {
    std::string text;
    while (text.size() < count) {
      uint8_t buffer[256];
      const ReceiveResult r = ReceiveSome(socket, buffer, DeadlineAfter(5s));
      // A timeout or an error also ends the loop, so a silent server gives a short text that fails
      // the caller's comparison.
      if (r.bytes == 0) break;
      text.append(reinterpret_cast<const char*>(buffer), r.bytes);
    }
    return text;
  }
};

TEST(ScriptedLineServer, PlaysItsScriptAndRecordsLines) {
  ScriptedLineServer server({Say("220 hi\r\n"), Hear(), Say("354 go\r\n"), HearUntil("."), Say("250 ok\r\n")});
  {
    Client client(server.Port());
    EXPECT_EQ(client.Read(8), "220 hi\r\n");
    client.Send("DATA\r\n");
    EXPECT_EQ(client.Read(8), "354 go\r\n");
    // Three lines arrive in one send. HearUntil compares whole lines, so ".." does not end it but
    // "." does, and the dots are recorded as sent.
    client.Send("a\r\n..\r\n.\r\n");
    EXPECT_EQ(client.Read(8), "250 ok\r\n");
    // The script is over by now; the server reads on, and the bytes without a line end go to Tail.
    client.Send("QUIT\r\npartial");
  }
  EXPECT_EQ(server.Lines(0), (std::vector<std::string>{"DATA", "a", "..", ".", "QUIT"}));
  EXPECT_EQ(server.Tail(0), "partial");
  EXPECT_TRUE(server.Healthy());
}

TEST(ScriptedLineServer, EveryConnectionReplaysTheScript) {
  ScriptedLineServer server({Say("220 hi\r\n"), Close()});
  for (int i = 0; i < 2; ++i) {
    Client client(server.Port());
    // Asking for 100 bytes when 8 come makes Read go on until the server closes, which proves that
    // Close took effect.
    EXPECT_EQ(client.Read(100), "220 hi\r\n");  // then the server closes
  }
  EXPECT_TRUE(server.Lines(1).empty());
  EXPECT_EQ(server.Connections(), 2u);
}

TEST(ScriptedLineServer, HoldsUntilTheGateOpens) {
  ScriptedLineServer server({Hold("greet"), Say("220 hi\r\n")});
  Client client(server.Port());
  uint8_t buffer[8];
  // While the gate is shut nothing may arrive, so a receive that times out is the expected result.
  EXPECT_EQ(ReceiveSome(client.socket, buffer, DeadlineAfter(20ms)).error, wsa::kTimedOut);
  server.OpenGate("greet");
  EXPECT_EQ(client.Read(8), "220 hi\r\n");
}

TEST(ScriptedLineServer, StallMovesTheClockUntilTheClientHangsUp) {
  FakeClock clock;
  ScriptedLineServer server({Stall()}, &clock);
  {
    Client client(server.Port());
    const auto start = clock.Monotonic();
    // The deadlines here are real time while the loop watches the fake clock, which moves only
    // through the server's Stall.
    while (clock.Monotonic() - start < 20s) {
      uint8_t buffer[8];
      EXPECT_EQ(ReceiveSome(client.socket, buffer, DeadlineAfter(5ms)).bytes, 0u);
    }
  }
  EXPECT_TRUE(server.Lines(0).empty());
  EXPECT_TRUE(server.Healthy());
}

TEST(ScriptedLineServer, ActRunsOnTheConnection) {
  // The function runs on the server's thread, with the accepted connection.
  ScriptedLineServer server({Act([](const Socket& s) {
    const std::string text = "227 made at run time\r\n";
    SendAll(s, ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size()), DeadlineAfter(5s));
  })});
  Client client(server.Port());
  EXPECT_EQ(client.Read(22), "227 made at run time\r\n");
}

}  // namespace
}  // namespace vorlane::testpeers
