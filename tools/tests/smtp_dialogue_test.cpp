/*
 * Runs whole SMTP sessions against the scripted server and checks how the replies steer the
 * client. Each row of Cases pairs a server script with the commands the client should send, the
 * outcome of SendMessage and the last error. One test plays all the rows, with a new clock, server
 * and client for each. Since the server records whatever arrives until the client hangs up, a
 * command sent after a refusal would show up as a mismatch.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <functional>
#include <optional>

#include "platform/core/errors.h"
#include "platform/net/socket_errors.h"
#include "testpeers/temp_folder.h"
#include "tools/base64.h"
#include "tools/smtp.h"
#include "tools/tests/smtp_test_support.h"

namespace vorlane {
namespace {

using namespace testpeers;

// The client expects this exact text: the case with "username:" in lower case is refused.
const std::string kPrompt = "334 " + EncodeBase64Text("Username:") + "\r\n";
const std::string kPasswordPrompt = "334 " + EncodeBase64Text("Password:") + "\r\n";
const std::string kMail = "MAIL FROM: <alarm@cam.example>";
const std::string kRcpt1 = "RCPT TO: <ann@example.org>";
const std::string kRcpt2 = "RCPT TO: <bob@example.org>";
const std::string kRcpt3 = "RCPT TO: <dora@example.org>";

// A reset (RST) in place of an orderly close.
LineStep Reset() {
  // This step only sets the option. The reset goes out when the socket closes, so a Close step has
  // to follow it in the script.
  return Act([](const Socket& s) {
    // Linger on with a time of 0 makes the close drop the connection with RST.
    const linger abort{1, 0};
    ::setsockopt(s.Fd(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  });
}

// One row of the table. An empty lastError means that the client must leave its last error empty,
// even where the result is false.
struct DialogueCase {
  const char* name;
  std::vector<LineStep> script;
  std::vector<std::string> commands;  // as received, the content shown as "<message>"
  std::optional<bool> result;         // nothing: SendMessage raises
  std::string lastError;
  std::function<void(SMTP&)> prepare = {};
};

std::vector<DialogueCase> Cases() {
  // The reply to EHLO picks the path. 502 goes straight on to MAIL, 500 leads to a HELO, and 421
  // ends the attempt. Neither a refused HELO nor the 421 sets a last error.
  const std::string ehlo = Hello("EHLO");
  const std::string helo = Hello("HELO");
  const std::string user = EncodeBase64Text("camera");
  const std::string password = EncodeBase64Text("s3cret");
  const auto logIn = [](SMTP& smtp) { smtp.Authenticate("camera", "s3cret"); };
  // These join the recipient that the test adds first, so RCPT goes out for ann, bob and dora in
  // that order, the blind copy being sent like the others.
  const auto threeRecipients = [](SMTP& smtp) {
    smtp.CopyAdd("bob@example.org", "Bob");
    smtp.BlindCopyAdd("dora@example.org");
  };
  // In the scripts each Hear takes one command and the Say after it is the answer; HearUntil(".")
  // takes the whole message with its closing dot. Scripts that stop at a refusal list no QUIT
  // among the commands, because the client then hangs up without one. Only the prompt that is not
  // Base64 and the connection reset make SendMessage raise; the other failures return false.
  return {
      {"delivered", AcceptingScript(1), {ehlo, kMail, kRcpt1, "DATA", "<message>", ".", "QUIT"}, true, ""},
      {"greeting other than 220", {Say("554 go away\r\n")}, {}, false, "No reply from server"},
      {"EHLO 502 gets no HELO",
       {Say(kGreeting), Hear(), Say("502 not here\r\n"), Hear(), Say(kOk), Hear(), Say(kOk), Hear(), Say(kGoAhead),
        HearUntil("."), Say(kOk), Hear(), Say(kBye)},
       {ehlo, kMail, kRcpt1, "DATA", "<message>", ".", "QUIT"}, true, ""},
      {"EHLO 500 is followed by HELO",
       {Say(kGreeting), Hear(), Say("500 what\r\n"), Hear(), Say(kOk), Hear(), Say(kOk), Hear(), Say(kOk), Hear(),
        Say(kGoAhead), HearUntil("."), Say(kOk), Hear(), Say(kBye)},
       {ehlo, helo, kMail, kRcpt1, "DATA", "<message>", ".", "QUIT"}, true, ""},
      {"HELO refused leaves the last error",
       {Say(kGreeting), Hear(), Say("500 what\r\n"), Hear(), Say("501 no\r\n")}, {ehlo, helo}, false, ""},
      {"EHLO 421 leaves the last error", {Say(kGreeting), Hear(), Say("421 closing\r\n")}, {ehlo}, false, ""},
      {"log-in accepted",
       {Say(kGreeting), Hear(), Say(kEhloReply), Hear(), Say(kPrompt), Hear(), Say(kPasswordPrompt), Hear(),
        Say("235 welcome\r\n"), Hear(), Say(kOk), Hear(), Say(kOk), Hear(), Say(kGoAhead), HearUntil("."), Say(kOk),
        Hear(), Say(kBye)},
       {ehlo, "AUTH LOGIN", user, password, kMail, kRcpt1, "DATA", "<message>", ".", "QUIT"}, true, "", logIn},
      {"log-in prompt in lower case",
       {Say(kGreeting), Hear(), Say(kEhloReply), Hear(), Say("334 " + EncodeBase64Text("username:") + "\r\n")},
       {ehlo, "AUTH LOGIN"}, false, "Server would not accept authenticated login", logIn},
      {"log-in prompt not Base64", {Say(kGreeting), Hear(), Say(kEhloReply), Hear(), Say("334 User Name:\r\n")},
       {ehlo, "AUTH LOGIN"}, std::nullopt, "", logIn},
      {"password refused",
       {Say(kGreeting), Hear(), Say(kEhloReply), Hear(), Say(kPrompt), Hear(), Say(kPasswordPrompt), Hear(),
        Say("535 no\r\n")},
       {ehlo, "AUTH LOGIN", user, password}, false, "Server would not accept authenticated login", logIn},
      {"sender refused", {Say(kGreeting), Hear(), Say(kEhloReply), Hear(), Say("553 no\r\n")}, {ehlo, kMail}, false,
       "Server would not accept senders address"},
      {"second of three recipients refused",
       {Say(kGreeting), Hear(), Say(kEhloReply), Hear(), Say(kOk), Hear(), Say(kOk), Hear(), Say("550 unknown\r\n")},
       {ehlo, kMail, kRcpt1, kRcpt2}, false, "Server would not accept recipients address", threeRecipients},
      {"empty recipient address",
       {Say(kGreeting), Hear(), Say(kEhloReply), Hear(), Say(kOk), Hear(), Say("501 bad address\r\n")},
       {ehlo, kMail, "RCPT TO: <>"}, false, "Server would not accept recipients address",
       [](SMTP& smtp) {
         // Removes the sender and recipient that the test set, so that the empty address is the
         // sole recipient. It is still sent, as "RCPT TO: <>", and the server's 501 decides.
         smtp.Reset();
         smtp.FromAdd("alarm@cam.example", "Vorlane Security");
         smtp.ToAdd("", "Nobody");
       }},
      {"251 accepts a recipient", AcceptingScript(3, "251 will forward\r\n"),
       {ehlo, kMail, kRcpt1, kRcpt2, kRcpt3, "DATA", "<message>", ".", "QUIT"}, true, "", threeRecipients},
      {"no recipients still sends DATA; 451 refuses it",
       {Say(kGreeting), Hear(), Say(kEhloReply), Hear(), Say(kOk), Hear(), Say("451 later\r\n")}, {ehlo, kMail, "DATA"},
       false, "Error sending body", [](SMTP& smtp) {
         // With the recipients cleared and none added, the client goes from MAIL directly to DATA.
         smtp.Reset();
         smtp.FromAdd("alarm@cam.example", "Vorlane Security");
       }},
      {"final reply 554",
       {Say(kGreeting), Hear(), Say(kEhloReply), Hear(), Say(kOk), Hear(), Say(kOk), Hear(), Say(kGoAhead),
        HearUntil("."), Say("554 rejected\r\n")},
       {ehlo, kMail, kRcpt1, "DATA", "<message>", "."}, false, "Error sending body"},
      {"250 without a space never completes", {Say(kGreeting), Hear(), Say("250\r\n"), Stall()}, {ehlo}, false, ""},
      {"silent server", {Stall()}, {}, false, "No reply from server"},
      {"QUIT unanswered",
       {Say(kGreeting), Hear(), Say(kEhloReply), Hear(), Say(kOk), Hear(), Say(kOk), Hear(), Say(kGoAhead),
        HearUntil("."), Say(kOk), Hear(), Stall()},
       {ehlo, kMail, kRcpt1, "DATA", "<message>", ".", "QUIT"}, true, ""},
      {"connection reset", {Say(kGreeting), Hear(), Reset(), Close()}, {ehlo}, std::nullopt,
       SocketErrorText(wsa::kConnectionReset)},
  };
}

TEST(SmtpDialogue, RepliesDecideCommandsResultAndLastError) {
  for (DialogueCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Server and client share this clock. In the Stall cases the server moves it on, so the
    // client's timeouts run out without real waiting. It is declared first so that it outlives
    // both.
    FakeClock clock;
    ScriptedLineServer server(c.script, &clock);
    SMTP smtp(clock);
    smtp.Server("127.0.0.1");
    smtp.Port(server.Port());
    smtp.FromAdd("alarm@cam.example", "Vorlane Security");
    smtp.ToAdd("ann@example.org", "Ann");
    smtp.Subject("Motion");
    smtp.Body("Seen at the door.");
    // Runs after the defaults are in place, so a case can add to them or clear them with Reset.
    if (c.prepare) c.prepare(smtp);
    // Stays empty when SendMessage raises, which keeps a raised error apart from a returned false.
    std::optional<bool> result;
    try {
      result = smtp.SendMessage();
    } catch (const ComError&) {
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(smtp.LastError(), c.lastError);
    // Lines waits for the end of the session, so the client must have hung up by itself; `smtp` is
    // still alive here.
    EXPECT_EQ(Commands(server.Lines(0)), c.commands);
    // Checked after Lines, when the session is over, so that a client left connected and idle past
    // the server's limit fails here.
    EXPECT_TRUE(server.Healthy());
  }
}

}  // namespace
}  // namespace vorlane
