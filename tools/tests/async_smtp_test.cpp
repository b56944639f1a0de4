/*
 * Runs AsyncSMTP against scripted servers on the local host and checks how deferred and immediate
 * sends report their end. The fixture fills in a message and installs a callback that passes the
 * result through a promise. A test starts a deferred send, waits in DeferredResult and then
 * compares the callback's value with Finished and LastError. The remaining tests release the
 * object during or right after a send, or create it by name.
 */
#include "tools/async_smtp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "platform/core/errors.h"
#include "platform/core/objects.h"
#include "tools/base64.h"
#include "tools/tests/smtp_test_support.h"

namespace vorlane {
namespace {

using namespace std::chrono_literals;
using namespace testpeers;

// Script of a server that asks for a log-in with a prompt that is not Base64.
std::vector<LineStep> BadPromptScript() {
  // After "334 " comes "User Name:", whose space and colon are not Base64 characters, so the
  // log-in raises before the user name is sent.
  return {Say(kGreeting), Hear(), Say(kEhloReply), Hear(), Say("334 User Name:\r\n")};
}

// The server exists only to obtain a port number. It is destroyed on return, so connecting to that
// port is expected to fail.
uint16_t ClosedPort() {
  ScriptedLineServer gone({});
  return gone.Port();
}

// The clock is declared before mail, which is built on it; members are destroyed in reverse order,
// so the clock outlives mail.
struct AsyncSmtpTest : ::testing::Test {
  FakeClock clock;
  AsyncSMTP mail{clock};
  std::atomic<int> callbacks{0};
  std::promise<bool> ended;

  void Fill(uint16_t port) {
    mail.Server("127.0.0.1");
    mail.Port(port);
    mail.FromAdd("alarm@cam.example", "Vorlane Security");
    mail.ToAdd("ann@example.org", "Ann");
    mail.Subject("Motion");
    mail.Body("At the door.");
    mail.OnFinished([this](bool status) {
      // A promise takes only one value and a second set_value would throw. Further callbacks are
      // just counted, and the tests compare that count with 1.
      if (++callbacks == 1) ended.set_value(status);
    });
  }
  // The result the deferred send handed to its callback; waits for it (bounded).
  std::optional<bool> DeferredResult() {
    // get_future works once per promise, so a test can call this only once.
    auto future = ended.get_future();
    if (future.wait_for(10s) != std::future_status::ready) return std::nullopt;
    return future.get();
  }
};

TEST_F(AsyncSmtpTest, DeferredSendReturnsAtOnceAndRefusesASecondSendMeanwhile) {
  std::vector<LineStep> script = AcceptingScript(1);
  // The gate goes in front of the greeting, which keeps the send unfinished until OpenGate
  // whatever the timing.
  script.insert(script.begin(), Hold("greet"));
  ScriptedLineServer server(script, &clock);
  Fill(server.Port());

  EXPECT_TRUE(mail.SendMessage(false));  // the server still holds back its greeting
  // Starts as true, so that the false below must have been written by Finished.
  bool status = true;
  EXPECT_FALSE(mail.Finished(&status));
  EXPECT_FALSE(status);  // a new object: no deferred result yet
  EXPECT_FALSE(mail.SendMessage(false));
  EXPECT_FALSE(mail.SendMessage(true));
  mail.Subject("Changed while sending");  // for the next message only
  server.OpenGate("greet");

  // A timeout gives nullopt, which equals neither true nor false, so a hanging send cannot pass.
  EXPECT_EQ(DeferredResult(), true);
  EXPECT_TRUE(mail.Finished(&status));
  EXPECT_TRUE(status);
  EXPECT_EQ(mail.LastError(), "");
  const std::vector<std::string> lines = server.Lines(0);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Subject: Motion"), lines.end());
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "Subject: Changed while sending"), lines.end());
  // One connection shows that the two refused sends never reached the server.
  EXPECT_EQ(server.Connections(), 1u);
  EXPECT_EQ(callbacks, 1);
}

TEST_F(AsyncSmtpTest, DeferredSendToAClosedPortEndsWithStatusFalse) {
  Fill(ClosedPort());
  EXPECT_TRUE(mail.SendMessage(false));
  EXPECT_EQ(DeferredResult(), false);
  bool status = true;
  EXPECT_TRUE(mail.Finished(&status));
  EXPECT_FALSE(status);
  EXPECT_EQ(mail.LastError(), "Could not connect to server");
  EXPECT_EQ(callbacks, 1);
}

TEST_F(AsyncSmtpTest, ADeferredDialogueThatRaisesStillFinishes) {
  ScriptedLineServer server(BadPromptScript(), &clock);
  Fill(server.Port());
  mail.Authenticate("camera", "s3cret");
  EXPECT_TRUE(mail.SendMessage(false));
  // The error has no caller to reach in a deferred send, so it must arrive as status false.
  EXPECT_EQ(DeferredResult(), false);
  bool status = true;
  EXPECT_TRUE(mail.Finished(&status));
  EXPECT_FALSE(status);
}

TEST_F(AsyncSmtpTest, ImmediateSendsReturnTheirResultAndLeaveTheDeferredStatus) {
  ScriptedLineServer server(AcceptingScript(1), &clock);
  Fill(server.Port());
  EXPECT_TRUE(mail.SendMessage(false));
  EXPECT_EQ(DeferredResult(), true);

  // The immediate send fails on purpose: its false differs from the deferred true, so an
  // overwritten status would show.
  mail.Port(ClosedPort());
  EXPECT_FALSE(mail.SendMessage(true));
  EXPECT_EQ(mail.LastError(), "Could not connect to server");
  bool status = false;
  EXPECT_TRUE(mail.Finished(&status));
  EXPECT_TRUE(status);  // still the deferred send's result

  ScriptedLineServer badPrompt(BadPromptScript(), &clock);
  mail.Port(badPrompt.Port());
  mail.Authenticate("camera", "s3cret");
  EXPECT_THROW(mail.SendMessage(), ComError);  // errors of an immediate send reach the caller
  EXPECT_TRUE(mail.Finished(&status));
  EXPECT_TRUE(status);
  // Still 1 after two immediate sends, so those do not run the callback.
  EXPECT_EQ(callbacks, 1);
}

TEST(AsyncSmtp, ReleasingAtOnceStillDelivers) {
  FakeClock clock;
  ScriptedLineServer server(AcceptingScript(1), &clock);
  {
    AsyncSMTP mail(clock);
    mail.Server("127.0.0.1");
    mail.Port(server.Port());
    mail.FromAdd("alarm@cam.example", "Vorlane Security");
    mail.ToAdd("ann@example.org", "Ann");
    // The scope ends right after the start, so the destructor meets a send that may still be
    // running.
    EXPECT_TRUE(mail.SendMessage(false));
  }
  const std::vector<std::string> lines = Commands(server.Lines(0));
  ASSERT_FALSE(lines.empty());
  // QUIT follows the accepted message, so finding it last shows that the dialogue ran to its end.
  EXPECT_EQ(lines.back(), "QUIT");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "<message>"), lines.end());
}

TEST(AsyncSmtp, ReleasingFromTheFinishCallbackDoesNotEndTheProgram) {
  FakeClock clock;
  // A raw pointer, because the callback deletes the object and an owner here would delete it
  // again.
  auto* mail = new AsyncSMTP(clock);
  std::promise<void> released;
  mail->Server("127.0.0.1");
  mail->Port(ClosedPort());
  mail->OnFinished([&](bool) {
    delete mail;
    released.set_value();
  });
  EXPECT_TRUE(mail->SendMessage(false));
  // The promise is set after the delete, so a ready future shows that the destructor returned.
  EXPECT_EQ(released.get_future().wait_for(10s), std::future_status::ready);
}

TEST(AsyncSmtp, CreatedByItsRegisteredName) {
  RegisterAsyncSMTP();
  std::unique_ptr<IAsyncSMTP> mail = Create<IAsyncSMTP>("vorlanetools.asyncsmtp");
  ASSERT_TRUE(mail);
  bool status = true;
  // With no send started, Finished is true while the status is false.
  EXPECT_TRUE(mail->Finished(&status));
  EXPECT_FALSE(status);
  EXPECT_EQ(mail->LastError(), "");
  // Removes the name again, so the registration does not last into later tests.
  Unregister(kAsyncSmtpProgId);
}

}  // namespace
}  // namespace vorlane
