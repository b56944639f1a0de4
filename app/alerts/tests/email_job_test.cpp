// The e-mail job: gates, recipients and attachments, then real sends to aiosmtpd, a scripted
// server and a recording mail program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTimer>

#include "app/alerts/server_address.h"
#include "app/alerts/tests/alerts_fixture.h"
#include "platform/core/objects.h"
#include "tools/async_smtp.h"
#include "tools/tests/peer_process.h"
#include "tools/tests/scripted_line_server.h"
#include "tools/tests/smtp_test_support.h"

namespace vorlane::testing {
namespace {

using namespace std::chrono_literals;
using namespace testpeers;

// Follows the e-mail job from its gates to the stored message. EmailJobTest fills in a message but
// chooses no route, so a job that passes the gates fails at once and still counts. EmailPeerTest
// then turns on SMTP towards a peer process, and SystemMailTest turns on the mail program; both
// collect mail in a Maildir, which check_mail.py renders as text to compare whole. A job is judged
// by its return value, the counts in state_, its trigger and the day's log. The login below goes
// to both the peer and the settings, so the two agree.
const std::string kUser = "camera";
const std::string kPassword = "s3cret";

class EmailJobTest : public AlertsFixture {
 protected:
  void SetUp() override {
    AlertsFixture::SetUp();
    // The job makes its SMTP sender through this registration. Doing it for each test also
    // restores it after the test that unregisters it.
    RegisterAsyncSMTP();
    settings_.EmailEnabled = true;
    settings_.EmailMessageTo = "guard@example.org";
    settings_.EmailServerFrom = "camera@example.org";
    settings_.EmailMessageSubject = "Motion at [name]";
    settings_.EmailMessageBody = "Camera [name] saw motion.";
  }

  // arrange runs just before the send, and what it changes stays in force for the cases after it,
  // so their order matters.
  struct FailedSend {
    const char* name;
    std::function<void()> arrange;
    std::string logLine;
  };

  // Arranges each case in turn: every run fails, counts one attempt and logs its line.
  template <size_t N>
  void ExpectFailedSends(const FailedSend (&cases)[N]) {
    // EmailCount is not reset between cases, so the expected value climbs with them: 1 after the
    // first, 3 after the third.
    int32_t count = 0;
    for (const FailedSend& c : cases) {
      SCOPED_TRACE(c.name);
      c.arrange();
      // Forced, so neither the interval nor the trigger of the case before can keep the send from
      // being tried.
      EXPECT_FALSE(runner_->SendEmailAlert(true));
      EXPECT_EQ(state_.EmailCount, ++count);
      EXPECT_EQ(state_.BusyCount, 0);
      // The tab in front and the line end behind make the match cover the whole text of the entry,
      // not just its beginning.
      EXPECT_NE(TodaysLog().find("\t" + c.logLine + "\r\n"), std::string::npos) << TodaysLog();
    }
  }
};

// A port counts only if all the text after the colon is a number from 1 to 65535. Otherwise
// nothing is cut off: "relay:65536" stays the host as it stands and the port is the default, here
// 25.
TEST(ServerAddressTest, PortAfterTheLastColon) {
  struct Case {
    std::string text;
    std::string host;
    uint16_t port;
  } cases[] = {
      {"mail.example.org", "mail.example.org", 25},
      {"127.0.0.1:2525", "127.0.0.1", 2525},
      {"relay:1", "relay", 1},
      {"relay:65535", "relay", 65535},
      {"relay:65536", "relay:65536", 25},
      {"relay:0", "relay:0", 25},
      {"relay:", "relay:", 25},
      {"relay:25x", "relay:25x", 25},
      {"", "", 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ServerAddress got = SplitServerPort(c.text, 25);
    EXPECT_EQ(got.host, c.host);
    EXPECT_EQ(got.port, c.port);
  }
}

// Semicolons and commas both separate, and blanks around an address go. A piece with nothing left
// is dropped, so a trailing separator adds no recipient and " ; , " gives an empty list.
TEST(MailRecipientsTest, SplitsTrimsAndSkipsEmptyPieces) {
  using List = std::vector<std::string>;
  EXPECT_EQ(MailRecipients("a@x.org;b@x.org, c@x.org"), (List{"a@x.org", "b@x.org", "c@x.org"}));
  EXPECT_EQ(MailRecipients("a@x.org;"), (List{"a@x.org"}));
  EXPECT_EQ(MailRecipients(" ; , "), List{});
  EXPECT_EQ(MailRecipients(""), List{});
}

// Neither route is chosen, so every run that passes the gates counts a failed attempt.
TEST_F(EmailJobTest, GatesDecideWhetherTheJobRuns) {
  // Both jobs fail fast when they run (no mail route; a closed FTP port): an attempt all the same.
  settings_.FTPServer = "127.0.0.1:1";
  // The members are references to the live settings, triggers and counts, so one table of cases
  // drives both jobs and a write through a Job changes what the runner reads.
  struct Job {
    const char* name;
    bool& enabled;
    int32_t& interval;
    Trigger& trigger;
    const int32_t& count;
    std::function<bool(bool force)> run;
  } jobs[] = {
      {"email", settings_.EmailEnabled, settings_.EmailInterval, triggers_.EmailTrigger, state_.EmailCount,
       [this](bool force) { return runner_->SendEmailAlert(force); }},
      {"upload", settings_.FTPEnabled, settings_.FTPInterval, triggers_.FTPTrigger, state_.UploadCount,
       [this](bool force) { return runner_->UploadImages(force); }},
  };
  // The interval gate opens at equality: 7199 seconds after a reset the job stays out, at 7200 it
  // runs. Force passes both the switch and the interval, as in "disabled, forced" with 0 seconds
  // gone. In motion detection the trigger decides instead, so a single event is not enough where
  // two are needed.
  struct Case {
    const char* name;
    bool force;
    bool enabled;
    int32_t mode;
    int32_t events;      // trigger: events needed (motion detection)
    int64_t sinceReset;  // seconds since the trigger's reset; -1 never reset
    bool runs;
  } cases[] = {
      {"disabled", false, false, 1, 1, -1, false},
      {"disabled, forced", true, false, 1, 1, 0, true},
      {"time-lapse, interval not passed", false, true, 1, 1, 7199, false},
      {"time-lapse, interval passed", false, true, 1, 1, 7200, true},
      {"time-lapse, never reset", false, true, 1, 1, -1, true},
      {"time-lapse, interval not passed, forced", true, true, 1, 1, 5, true},
      {"web camera, interval passed", false, true, 0, 1, 7200, true},
      {"motion, trigger fires", false, true, 2, 1, -1, true},
      {"motion, trigger needs more events", false, true, 2, 2, -1, false},
  };
  for (const Job& job : jobs) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(job.name) + ": " + c.name);
      // The other job's switch and interval are set so that mixing them up shows.
      settings_.EmailEnabled = settings_.FTPEnabled = !c.enabled;
      settings_.EmailInterval = settings_.FTPInterval = 60;
      // Has to come after the shared values above, which write to this job's settings as well.
      job.enabled = c.enabled;
      job.interval = 7200;
      settings_.DetectionMode = c.mode;
      job.trigger = MakeTrigger(c.events, 10, 0, clock_);
      // With -1 the trigger stays as made, never reset, and the interval gate treats that as
      // passed.
      if (c.sinceReset >= 0) {
        job.trigger.Reset();
        clock_.Advance(std::chrono::seconds(c.sinceReset));
      }
      const int32_t before = job.count;
      // The result is false whether the gates stop the job or the send fails, so only the count
      // tells the two apart.
      EXPECT_FALSE(job.run(c.force));
      EXPECT_EQ(job.count - before, c.runs ? 1 : 0);
      if (c.runs) {
        // The trigger is reset by a failed attempt too, so the wait starts over even though
        // nothing was sent.
        EXPECT_EQ(job.trigger.SecondsSinceLastTrigger(), 0);
      }
      EXPECT_EQ(state_.BusyCount, 0);
    }
  }
  EXPECT_NE(TodaysLog().find("\tError sending Email: No way to send mail is chosen\r\n"), std::string::npos);
}

// In the overwritten case 33 stills go into a ring of 30, which drops 0 to 2 and keeps 3 to 32;
// the newest five are then 28 to 32, listed from the oldest on. An amount of 0, or stills that are
// not saved, gives no names even with a filled ring.
TEST_F(EmailJobTest, AttachmentsAreTheNewestStillsOldestFirst) {
  struct Case {
    const char* name;
    int stills;
    int32_t amount;
    bool saveImages;
    std::vector<int> expected;  // still numbers, 0 the first saved
  } cases[] = {
      {"3 stills, amount 5", 3, 5, true, {0, 1, 2}},
      {"full ring of 30, amount 5", 30, 5, true, {25, 26, 27, 28, 29}},
      {"ring overwritten, amount 5", 33, 5, true, {28, 29, 30, 31, 32}},
      {"amount 0", 3, 0, true, {}},
      {"stills not saved", 3, 5, false, {}},
      {"no stills", 0, 5, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FIFO ring(30);
    std::vector<std::string> names;
    for (int i = 0; i < c.stills; ++i) {
      // Adding 1000 and cutting the first digit pads the number to three digits: 7 becomes "1007",
      // then "007". The names thus have one length and sort in the order they were added.
      names.push_back("261214/26121410" + std::to_string(1000 + i).substr(1) + "1.jpg");
      ring.Add(names.back());
    }
    // Attached anew in each pass, because the ring lives only for that pass.
    runner_->Attach(state_, ring);
    settings_.EmailAttachImagesAmount = c.amount;
    settings_.DetectionSaveImages = c.saveImages;
    std::vector<std::string> expected;
    for (int i : c.expected) expected.push_back(names[static_cast<size_t>(i)]);
    EXPECT_EQ(runner_->AttachmentNames(), expected);
  }
}

// aiosmtpd with AUTH LOGIN, storing messages in a Maildir.
class EmailPeerTest : public EmailJobTest {
 protected:
  void SetUp() override {
    EmailJobTest::SetUp();
    maildir_ = folder_ + "Maildir";
    settings_.EmailUseSMTP = true;
    settings_.EmailServerAuth = true;
    settings_.EmailServerUsername = kUser;
    settings_.EmailServerPassword = kPassword;
  }

  // Returns once the port answers, so a send cannot come before the server listens. The caller
  // keeps the returned peer for as long as mail is to go to it.
  std::unique_ptr<PeerProcess> StartPeer() {
    const uint16_t port = FreeLoopbackPort();
    auto peer = std::make_unique<PeerProcess>(std::vector<std::string>{
        kSystemPython, SourceFile("tools/tests/peers/smtp_peer.py"), "--port", std::to_string(port), "--maildir",
        maildir_, "--user", kUser, "--password", kPassword});
    EXPECT_TRUE(peer->WaitForPort(port)) << "aiosmtpd did not start";
    settings_.EmailServerName = "127.0.0.1:" + std::to_string(port);
    return peer;
  }

  std::string Stored() {
    // A checker that fails yields a text no expected report equals, so the comparison fails
    // instead of passing on nothing.
    return RunForOutput({kSystemPython, SourceFile("tools/tests/peers/check_mail.py"), maildir_})
        .value_or("<checker failed>");
  }

  // Builds the line check_mail.py should print for a still made by AddStill: the name without its
  // day folder, the size and the hash. For "261214/2612141030001.jpg" the content is 8 characters
  // of "JPEG of " and 24 of name, so 32 bytes. The hash is read from disk, so the file must still
  // be there.
  std::string AttachmentLine(const std::string& name) {
    const std::string path = folders_.StillsFolder + name;
    return "attachment: " + name.substr(name.find('/') + 1) + " image/jpeg " +
           std::to_string(std::string("JPEG of " + name).size()) + " " + Sha256Of(path) + "\n";
  }

  std::string maildir_;
};

// Four stills are in the ring and the amount is 3, so the one of 10:29 must be missing from the
// mail. The empty pieces between the semicolons leave two recipients, in the headers and in the
// envelope alike.
TEST_F(EmailPeerTest, SendsTheNewestStillsWithMacrosExpanded) {
  auto peer = StartPeer();
  settings_.EmailAttachImagesAmount = 3;
  settings_.EmailMessageTo = "guard@example.org; ;boss@example.org;";
  AddStill("261214/2612141029001.jpg");
  const std::vector<std::string> names = {"261214/2612141030001.jpg", "261214/2612141030002.jpg",
                                          "261214/2612141030051.jpg"};
  for (const std::string& name : names) AddStill(name);
  // The send below is not forced, so it needs a trigger that fires on its first event.
  triggers_.EmailTrigger = MakeTrigger(1, 10, 0, clock_);

  EXPECT_TRUE(runner_->SendEmailAlert(false)) << TodaysLog();

  EXPECT_EQ(state_.EmailCount, 1);
  EXPECT_EQ(state_.BusyCount, 0);
  EXPECT_EQ(triggers_.EmailTrigger.SecondsSinceLastTrigger(), 0);
  EXPECT_NE(TodaysLog().find("\tEmail Sent\r\n"), std::string::npos);
  std::string expected =
      "messages: 1\n"
      "subject: Motion at Front door\n"
      "from: \"Vorlane Security\" <camera@example.org>\n"
      "to: \"guard@example.org\" <guard@example.org>, \"boss@example.org\" <boss@example.org>\n"
      "cc: None\n"
      "bcc header: no\n"
      "x-priority: 1\n"
      "envelope recipients: guard@example.org, boss@example.org\n"
      "body: ['Camera Front door saw motion.']\n";
  for (const std::string& name : names) expected += AttachmentLine(name);
  EXPECT_EQ(Stored(), expected);
}

// Each case builds on the one before. The second starts the peer, and the third sends to the same
// server name. The missing still is then still in the ring, yet the empty recipient list is what
// gets reported.
TEST_F(EmailPeerTest, FailedSendsAreCountedAndLogged) {
  // Held outside the cases so that the server outlives the lambda that starts it and is still
  // there for the last case.
  std::unique_ptr<PeerProcess> peer;
  const FailedSend cases[] = {
      {"closed port",
       [&] { settings_.EmailServerName = "127.0.0.1:" + std::to_string(FreeLoopbackPort()); },
       "Error sending Email: Could not connect to server"},
      {"missing still",
       [&] {
         peer = StartPeer();
         // The file goes but its name stays in the ring, so the job picks an attachment it cannot
         // read.
         RemoveFile(AddStill("261214/2612141030001.jpg"));
       },
       "Error sending Email: Could not find attachment file"},
      {"only separators",
       [&] { settings_.EmailMessageTo = " ; ,"; },
       "Error sending Email: Server would not accept recipients address"},
  };
  ExpectFailedSends(cases);
  if (peer) {
    // No failed attempt may leave a message behind, not even one without its attachment.
    EXPECT_EQ(Stored(), "messages: 0\n");
  }
}

// Here the job fails before it counts as an attempt. The trigger is reset and the clock moved by
// 10 seconds first, so a reading of 10 afterwards shows it untouched, where a counted failure
// would give 0.
TEST_F(EmailPeerTest, AMailServerThatCannotBeMadeCountsNothing) {
  Unregister(kAsyncSmtpProgId);
  triggers_.EmailTrigger.Reset();
  clock_.Advance(10s);
  EXPECT_FALSE(runner_->SendEmailAlert(true));
  EXPECT_EQ(state_.EmailCount, 0);
  EXPECT_EQ(state_.BusyCount, 0);
  EXPECT_EQ(triggers_.EmailTrigger.SecondsSinceLastTrigger(), 10);
  EXPECT_NE(TodaysLog().find("\tError sending Email: Unable to open Outlook\r\n"), std::string::npos);
}

TEST_F(EmailPeerTest, ACallDuringARunReturnsTrueAndSendsNothing) {
  // The server holds back its greeting, which keeps the first send waiting until the nested call
  // has been made.
  std::vector<LineStep> script = {Hold("greet")};
  for (const LineStep& step : AcceptingScript(1)) script.push_back(step);
  ScriptedLineServer server(script);
  settings_.EmailServerAuth = false;
  settings_.EmailServerName = "127.0.0.1:" + std::to_string(server.Port());
  settings_.DetectionMode = 2;
  triggers_.EmailTrigger = MakeTrigger(1, 10, 0, clock_);

  bool nested = false;
  int32_t busyInside = 0;
  // Queued beforehand, because the outer call does not return until its send ends; the timer fires
  // inside that wait. The nested call reports true without a second connection, and a BusyCount of
  // 1 shows that only the outer run is counted.
  QTimer::singleShot(0, [&] {
    nested = runner_->SendEmailAlert(false);
    busyInside = state_.BusyCount;
    server.OpenGate("greet");
  });
  EXPECT_TRUE(runner_->SendEmailAlert(false));

  EXPECT_TRUE(nested);
  EXPECT_EQ(busyInside, 1);
  EXPECT_EQ(state_.BusyCount, 0);
  EXPECT_EQ(state_.EmailCount, 1);
  EXPECT_EQ(server.Connections(), 1u);
}

// A mail program that records its arguments and stores its input in a Maildir.
class SystemMailTest : public EmailJobTest {
 protected:
  // Only the path is handed over here, while the runner is being built; SetUp writes the script
  // afterwards, before a test sends.
  AlertJobRunner::Services Services() override {
    AlertJobRunner::Services services = EmailJobTest::Services();
    services.sendmailPath = folder_ + "sendmail";
    return services;
  }
  void SetUp() override {
    EmailJobTest::SetUp();
    settings_.EmailUseOutlook = true;
    // A Maildir consists of these three folders; the script writes straight into "new", where
    // delivered mail is looked for.
    for (const char* sub : {"new", "cur", "tmp"}) MakePath(folder_ + "Maildir/" + sub);
    WriteScript(0);
  }
  // The script reads its input to the end before it exits, so a non-zero status is the only thing
  // wrong with the run. Calling this again replaces the script, which lets a case change the
  // status.
  void WriteScript(int exitStatus) {
    const std::string script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + folder_ + "argv'\ncat > '" + folder_ +
                               "Maildir/new/1.eml'\nexit " + std::to_string(exitStatus) + "\n";
    WriteFileBytes(folder_ + "sendmail", Bytes(script.begin(), script.end()));
    ::chmod((folder_ + "sendmail").c_str(), 0755);
  }
  std::string Stored() {
    return RunForOutput({kSystemPython, SourceFile("tools/tests/peers/check_mail.py"), folder_ + "Maildir"})
        .value_or("<checker failed>");
  }
};

// The envelope recipients are None because no SMTP session takes place: the addresses reach the
// program in the headers alone.
TEST_F(SystemMailTest, PipesTheMessageToTheMailProgram) {
  const std::string name = "261214/2612141030001.jpg";
  const std::string path = AddStill(name);
  EXPECT_TRUE(runner_->SendEmailAlert(true)) << TodaysLog();
  EXPECT_EQ(ReadText("argv"), "-t\n-oi\n");
  EXPECT_EQ(Stored(),
            "messages: 1\n"
            "subject: Motion at Front door\n"
            "from: \"Vorlane Security\" <camera@example.org>\n"
            "to: \"guard@example.org\" <guard@example.org>\n"
            "cc: None\n"
            "bcc header: no\n"
            "x-priority: 1\n"
            "envelope recipients: None\n"
            "body: ['Camera Front door saw motion.']\n"
            "attachment: 2612141030001.jpg image/jpeg 32 " +
                Sha256Of(path) + "\n");
  EXPECT_EQ(state_.EmailCount, 1);
  EXPECT_NE(TodaysLog().find("\tEmail Sent\r\n"), std::string::npos);
}

TEST_F(SystemMailTest, FailuresOfTheMailProgram) {
  const FailedSend cases[] = {
      {"exit status 1", [&] { WriteScript(1); }, "Error sending Email: sendmail rejected the email (exit status 1)"},
      {"missing program", [&] { RemoveFile(folder_ + "sendmail"); },
       "Error sending Email: Unable to start " + folder_ + "sendmail"},
      {"line break in a recipient",
       [&] {
         // The case before removed the program, so it is written again; otherwise the failure
         // could come from there. The carriage return alone, without a line feed, already counts
         // as a line break.
         WriteScript(0);
         settings_.EmailMessageTo = "guard@example.org\rBcc: eve@example.org";
       },
       "Error sending Email: Line break in a mail header or address"},
  };
  ExpectFailedSends(cases);
}

// An empty sender leaves the From header out, and the mail is still sent.
TEST_F(SystemMailTest, NoFromHeaderWithoutASender) {
  settings_.EmailServerFrom = "";
  EXPECT_TRUE(runner_->SendEmailAlert(true));
  Bytes input;
  ASSERT_TRUE(ReadFileBytes(folder_ + "Maildir/new/1.eml", input));
  const std::string text(input.begin(), input.end());
  EXPECT_EQ(text.find("\nFrom:"), std::string::npos);
  EXPECT_NE(text.find("To: "), std::string::npos);
}

}  // namespace
}  // namespace vorlane::testing
