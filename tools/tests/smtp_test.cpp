/*
 * Runs the SMTP client against a scripted server and checks the exact lines sent, the error texts
 * and the log file. A fake clock fixes the time, so the expected content can be composed again
 * with the same time and compared line by line. That comparison covers dot-stuffing and transport,
 * not the composing itself, because both sides use ComposeMessage. Most failures make SendMessage
 * return false and set LastError, while a socket time-out during the send is thrown as a ComError.
 * The log tests also point VORLANE_HOME at the temporary folder before the client writes anything.
 */
#include "tools/smtp.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/core/errors.h"
#include "platform/files/files.h"
#include "platform/net/socket_errors.h"
#include "testpeers/temp_folder.h"
#include "tools/base64.h"
#include "tools/mail_date.h"
#include "tools/tests/golden_message.h"
#include "tools/tests/smtp_test_support.h"

namespace vorlane {
namespace {

using namespace testpeers;

// What goes between DATA and "." for the message at the clock's time, dot-stuffed.
std::vector<std::string> WireLines(const MailMessage& message, const Clock& clock) {
  // Time and zone bias go into the composed message, so the result matches the sent lines only
  // while the clock still gives the time used for the send.
  MimeContext context;
  context.time = clock.Now();
  context.zoneBias = LocalTimeZoneBias(context.time);
  std::vector<std::string> lines;
  for (const std::string& line : ComposeMessage(message, context).lines) lines.push_back(DotStuffed(line));
  return lines;
}

struct SmtpTest : ::testing::Test {
  testing::TempFolder folder;
  // Starts at 08:00 UTC on 5 March 2024. It comes before smtp, whose initialiser takes it.
  FakeClock clock{std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} + std::chrono::hours{8}};
  SMTP smtp{clock};

  void UseServer(const ScriptedLineServer& server) {
    smtp.Server("127.0.0.1");
    smtp.Port(server.Port());
  }
};

TEST_F(SmtpTest, GoldenMessageGoesOutDotStuffedWithCrlfLines) {
  // The golden message has four envelope recipients, two To, one Cc and one Bcc, and the script
  // needs one reply for each.
  ScriptedLineServer server(AcceptingScript(4), &clock);
  UseServer(server);
  FillGolden(smtp, folder.Path());
  ASSERT_TRUE(smtp.SendMessage());
  const std::vector<std::string> lines = server.Lines(0);
  const auto data = std::find(lines.begin(), lines.end(), "DATA");
  ASSERT_NE(data, lines.end());
  std::vector<std::string> content(data + 1, lines.end() - 2);  // up to ".", "QUIT"
  const std::vector<std::string> expected = WireLines(smtp.Message(), clock);
  EXPECT_EQ(content, expected);
  // The body line "." goes out as ".." and "..x" as "...x"; an unstuffed "." would end the message
  // at that point.
  EXPECT_NE(std::find(content.begin(), content.end(), ".."), content.end());
  EXPECT_NE(std::find(content.begin(), content.end(), "...x"), content.end());
  EXPECT_EQ(lines.back(), "QUIT");
  EXPECT_EQ(server.Tail(0), "");  // every byte was part of a CRLF line: no bare CR or LF
}

TEST_F(SmtpTest, SendingAgainSendsTheSameMessageOverANewConnection) {
  ScriptedLineServer server(AcceptingScript(1), &clock);
  UseServer(server);
  smtp.FromAdd("alarm@cam.example", "Vorlane Security");
  smtp.ToAdd("ann@example.org", "Ann");
  ASSERT_TRUE(smtp.SendMessage());
  ASSERT_TRUE(smtp.SendMessage());
  // Equal lines show that the first send used up none of the message. The clock stands at the same
  // time, so the time-dependent content agrees too.
  EXPECT_EQ(server.Lines(1), server.Lines(0));
  EXPECT_EQ(server.Connections(), 2u);
}

TEST_F(SmtpTest, LineBreakInAHeaderFieldIsRefusedBeforeConnecting) {
  ScriptedLineServer server(AcceptingScript(1), &clock);
  UseServer(server);
  smtp.FromAdd("alarm@cam.example", "Vorlane Security");
  smtp.ToAdd("ann@example.org", "Ann");
  // Written out as it stands, this subject would add a Bcc header of its own. The client has to
  // refuse it before it opens a connection, hence the count of 0 below.
  smtp.Subject("Motion\r\nBcc: everyone@example.org");
  EXPECT_FALSE(smtp.SendMessage());
  EXPECT_EQ(smtp.LastError(), "Line break in a mail header or address");
  EXPECT_EQ(server.Connections(), 0u);
}

TEST_F(SmtpTest, ClosedPortCannotBeConnected) {
  uint16_t port;
  {
    // This server exists just to obtain a port number; once it goes out of scope, nothing should
    // be listening there.
    ScriptedLineServer gone({}, &clock);
    port = gone.Port();
  }
  smtp.Server("127.0.0.1");
  smtp.Port(port);
  EXPECT_FALSE(smtp.SendMessage());
  EXPECT_EQ(smtp.LastError(), "Could not connect to server");
  // A host name that cannot be resolved gives the same error text as a refused connection.
  smtp.Server("no such host.invalid");
  EXPECT_FALSE(smtp.SendMessage());
  EXPECT_EQ(smtp.LastError(), "Could not connect to server");
}

TEST_F(SmtpTest, AWriteWithoutProgressEndsAsASocketFailure) {
  // More than the client's send buffer (up to 4 MiB) and the server's small receive buffer hold.
  Bytes big(8 << 20, 'v');
  ASSERT_TRUE(WriteFileBytes(folder / "big.bin", big));
  // The script answers EHLO, MAIL FROM, RCPT TO and DATA, then stalls. Base64 turns the 8 MiB file
  // into about 11 MiB, far beyond the 4 MiB send buffer plus the 4096-byte receive buffer
  // requested here, so the client's write must block.
  ScriptedLineServer server({Say(kGreeting), Hear(), Say(kEhloReply), Hear(), Say(kOk), Hear(), Say(kOk), Hear(),
                             Say(kGoAhead), Stall()},
                            &clock, 4096);
  UseServer(server);
  smtp.FromAdd("alarm@cam.example", "Vorlane Security");
  smtp.ToAdd("ann@example.org", "Ann");
  smtp.Attach(folder / "big.bin");
  try {
    smtp.SendMessage();
    ADD_FAILURE() << "no error";
  } catch (const ComError& error) {
    EXPECT_EQ(error.number, wsa::kTimedOut);
    EXPECT_EQ(error.text, SocketErrorText(wsa::kTimedOut));
  }
  // The text is kept in LastError as well as thrown, so callers can read it either way.
  EXPECT_EQ(smtp.LastError(), SocketErrorText(wsa::kTimedOut));
  EXPECT_TRUE(server.Healthy());
}

TEST_F(SmtpTest, ResetKeepsServerSenderNameCredentialsAndLogging) {
  smtp.Server("mail.example.org");
  smtp.Port(2525);
  smtp.Logging(true);
  smtp.Authenticate("camera", "s3cret");
  FillGolden(smtp, folder.Path());
  smtp.Reset();
  const MailMessage& m = smtp.Message();
  // The sender's name survives the reset although the address next to it is cleared.
  EXPECT_EQ(m.fromName, "Vorlane Security");
  EXPECT_TRUE(m.fromAddress.empty() && m.to.empty() && m.cc.empty() && m.bcc.empty());
  EXPECT_TRUE(m.subject.empty() && m.body.empty() && m.attachments.empty());
  EXPECT_FALSE(m.urgent);
  const SmtpSettings& s = smtp.Settings();
  EXPECT_EQ(s.server, "mail.example.org");
  EXPECT_EQ(s.port, 2525);
  EXPECT_TRUE(s.logging);
  // The name and password are kept but the switch is off, so log-in needs another call to
  // Authenticate.
  EXPECT_FALSE(s.authenticate);
  EXPECT_EQ(s.userName, "camera");
  EXPECT_EQ(s.password, "s3cret");
}

TEST_F(SmtpTest, SendLinesNeedsASendInProgress) {
  try {
    smtp.SendLines("QUJD", 76);
    ADD_FAILURE() << "no error";
  } catch (const ComError& error) {
    EXPECT_EQ(error.number, wsa::kNotConnected);
  }
  // A reply is complete at a line whose code is followed by a space. "250-a" announces more lines
  // and "250 b" ends the reply, while a bare "250" has no space and does not count.
  EXPECT_TRUE(smtp.IsComplete("250-a\r\n250 b\r\n"));
  EXPECT_FALSE(smtp.IsComplete("250\r\n"));
}

struct SmtpLogTest : SmtpTest {
  void SetUp() override { ASSERT_EQ(::setenv("VORLANE_HOME", folder.Path().c_str(), 1), 0); }
  void TearDown() override { ::unsetenv("VORLANE_HOME"); }

  std::string Log() {
    Bytes bytes;
    return ReadFileBytes(folder / "SMTP.log", bytes) ? std::string(AsText(bytes)) : "<none>";
  }
};

TEST_F(SmtpLogTest, EntriesAreExactAndThePasswordMasked) {
  const std::string prompt = "334 " + EncodeBase64Text("Username:");
  const std::string passwordPrompt = "334 " + EncodeBase64Text("Password:");
  // The two 334 prompts must carry the expected Base64 texts, since the client answers them in
  // turn with the name and the password. HearUntil(".") then takes in the whole message content as
  // one step.
  ScriptedLineServer server({Say(kGreeting), Hear(), Say(kEhloReply), Hear(), Say(prompt + "\r\n"), Hear(),
                             Say(passwordPrompt + "\r\n"), Hear(), Say("235 welcome\r\n"), Hear(), Say(kOk), Hear(),
                             Say(kOk), Hear(), Say(kGoAhead), HearUntil("."), Say(kOk), Hear(), Say(kBye)},
                            &clock);
  UseServer(server);
  smtp.Logging(true);
  smtp.Authenticate("camera", "s3cret");
  smtp.FromAdd("alarm@cam.example", "Vorlane Security");
  smtp.ToAdd("ann@example.org", "Ann");
  smtp.Subject("Motion");
  smtp.Body(".hidden\nend");
  ASSERT_TRUE(smtp.SendMessage());

  std::string expected = "Rx: 220 peer ESMTP\r\n";
  expected += "Tx: " + Hello("EHLO") + "\r\n";
  // A multi-line reply is logged as one entry, with a single "Rx: " in front of its first line.
  expected += "Rx: 250-peer\r\n250-SIZE 1000000\r\n250 AUTH LOGIN\r\n";
  expected += "Tx: AUTH LOGIN\r\nRx: " + prompt + "\r\n";
  expected += "Tx: " + EncodeBase64Text("camera") + "\r\nRx: " + passwordPrompt + "\r\n";
  expected += "Tx: ********\r\nRx: 235 welcome\r\n";
  expected += "Tx: MAIL FROM: <alarm@cam.example>\r\nRx: 250 ok\r\n";
  expected += "Tx: RCPT TO: <ann@example.org>\r\nRx: 250 ok\r\n";
  expected += "Tx: DATA\r\nRx: 354 go ahead\r\n";
  for (const std::string& line : WireLines(smtp.Message(), clock)) expected += "Tx: " + line + "\r\n";
  expected += "Tx: .\r\nRx: 250 ok\r\n";
  expected += "Tx: QUIT\r\nRx: 221 bye\r\n";
  const std::string log = Log();
  EXPECT_EQ(log, expected);
  EXPECT_NE(log.find("Tx: ..hidden\r\n"), std::string::npos);
  EXPECT_EQ(log.find(EncodeBase64Text("s3cret")), std::string::npos);
}

TEST_F(SmtpLogTest, NothingIsWrittenWithLoggingOff) {
  ScriptedLineServer server(AcceptingScript(1), &clock);
  UseServer(server);
  smtp.Authenticate("camera", "s3cret");
  smtp.FromAdd("alarm@cam.example", "Vorlane Security");
  smtp.ToAdd("ann@example.org", "Ann");
  // The reply to AUTH LOGIN is a plain "250 ok" where a 334 prompt is needed, so the client gives
  // up.
  EXPECT_FALSE(smtp.SendMessage());  // the script offers no log-in
  EXPECT_EQ(Log(), "<none>");
  EXPECT_FALSE(FileExists(folder / "SMTP.log"));
}

}  // namespace
}  // namespace vorlane
