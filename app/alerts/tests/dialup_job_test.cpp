// The dial-up job over a fake dialer, and the nmcli dialer with a fake nmcli first on PATH.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/stat.h>

#include <QSocketNotifier>

#include "app/alerts/ras.h"
#include "app/alerts/tests/alerts_fixture.h"
#include "app/engine/engine_timer.h"
#include "platform/net/dialer/dialer.h"
#include "platform/files/unique_fd.h"

namespace vorlane::testing {
namespace {

// Runs an action on the test's thread after another thread has called Post. That thread only
// writes an event descriptor, which a notifier of the test's thread reads: no Qt call crosses.
class PostedToTestThread {
 public:
  // event_ has to stay declared before notifier_: members are initialised in that order, and the
  // notifier needs the open descriptor. The action runs from the event loop of the thread that
  // built this object, so nothing happens until that loop turns.
  explicit PostedToTestThread(std::function<void()> action)
      : event_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), notifier_(event_.Get(), QSocketNotifier::Read) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, [this, action = std::move(action)] {
      eventfd_t count = 0;
      // Reading sets the counter back to zero; without it the descriptor would stay readable and
      // the notifier would fire again and again. Several posts before the loop turns therefore
      // give one action.
      if (::eventfd_read(event_.Get(), &count) == 0) action();
    });
  }
  void Post() { ::eventfd_write(event_.Get(), 1); }

 private:
  UniqueFd event_;
  QSocketNotifier notifier_;
};

// Replaces the dialer by a fake and the dial limit by a timer that ends only when a test calls
// Fire, so no test waits for a real line or a real timeout.
class DialUpJobTest : public AlertsFixture {
 protected:
  AlertJobRunner::Services Services() override {
    AlertJobRunner::Services services = AlertsFixture::Services();
    services.dialer = &dialer_;
    services.dialLimitTimer = [this] {
      auto timer = std::make_unique<ManualEngineTimer>(std::chrono::seconds(1));
      // Ownership goes to the runner with the returned pointer. limit_ only borrows the timer and
      // may be used just while the runner keeps it, as during a held dial.
      limit_ = timer.get();
      return timer;
    };
    return services;
  }
  void SetUp() override {
    AlertsFixture::SetUp();
    settings_.ConnectDialUpName = "Office line";
    settings_.ConnectDialUpInterval = 7200;
    // Uploads fail at once against a closed port; mails have no route: both still count.
    settings_.FTPServer = "127.0.0.1:1";
    triggers_.DialUpTrigger = MakeTrigger(1, 10, 0, clock_);
  }

  FakeDialer dialer_;
  ManualEngineTimer* limit_ = nullptr;
};

// Each row gives the mode and switches, then the counts they must lead to. In "motion, mail only"
// the upload is off, so one dial brings no upload, one mail and one hang-up. A connection that
// already stands is used without dialling and is not hung up afterwards.
TEST_F(DialUpJobTest, DialsRunsTheJobsOfTheModeAndHangsUp) {
  struct Case {
    const char* name;
    int32_t mode;
    bool ftp, email, standing;
    int dials, uploads, mails, hangUps;
  } cases[] = {
      {"web camera: upload, no mail", 0, true, true, false, 1, 1, 0, 1},
      {"motion, mail only", 2, false, true, false, 1, 0, 1, 1},
      {"time-lapse, both", 1, true, true, false, 1, 1, 1, 1},
      {"connection already standing", 1, true, true, true, 0, 1, 1, 0},
      {"neither job enabled", 1, false, false, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialer_.dials = 0;
    dialer_.hangUps = 0;
    dialer_.connected = c.standing ? std::vector<std::string>{"Office line"} : std::vector<std::string>{};
    settings_.DetectionMode = c.mode;
    settings_.FTPEnabled = c.ftp;
    settings_.EmailEnabled = c.email;
    // Assigned in place, since the runner was attached to this very object: the counts start from
    // zero without a new Attach.
    state_ = MonitoringState{};
    runner_->DialUpAndAlert();
    EXPECT_EQ(dialer_.dials, c.dials);
    EXPECT_EQ(state_.UploadCount, c.uploads);
    EXPECT_EQ(state_.EmailCount, c.mails);
    EXPECT_EQ(dialer_.hangUps, c.hangUps);
    EXPECT_EQ(dialer_.IsConnected("Office line"), c.standing);
    // Three hours are 10800 seconds, more than the 7200 of the dial-up and e-mail intervals, so
    // the next row is not held back by this one.
    clock_.Advance(std::chrono::hours(3));
  }
}

// A failed dial still resets the dial-up trigger, so the next attempt waits its interval like one
// after a success.
TEST_F(DialUpJobTest, AFailedDialIsLoggedAndRunsNothing) {
  settings_.FTPEnabled = true;
  settings_.EmailEnabled = true;
  dialer_.outcome = {.connected = false, .error = "Error: Connection activation failed: no modem"};
  runner_->DialUpAndAlert();
  EXPECT_EQ(state_.UploadCount, 0);
  EXPECT_EQ(state_.EmailCount, 0);
  EXPECT_NE(TodaysLog().find("\tError creating dialup connection to Office line: Error: Connection activation "
                             "failed: no modem\r\n"),
            std::string::npos);
  EXPECT_EQ(triggers_.DialUpTrigger.SecondsSinceLastTrigger(), 0);
}

// The held dial keeps the outer call waiting inside its event loop, where the posted action runs.
// The nested call comes back without dialling, so dials stays 1, and Fire then ends the outer dial
// as "Timed out", after which no job runs.
TEST_F(DialUpJobTest, AnUnansweredDialEndsAtTheLimitAndIsNotDoubled) {
  settings_.FTPEnabled = true;
  dialer_.hold = true;
  // Once the dial waits for its outcome: a second job, then the limit.
  PostedToTestThread whileDialling([&] {
    runner_->DialUpAndAlert();
    ASSERT_NE(limit_, nullptr);
    EXPECT_TRUE(limit_->Enabled());
    limit_->Fire();
  });
  dialer_.onConnect = [&] { whileDialling.Post(); };
  runner_->DialUpAndAlert();
  EXPECT_EQ(dialer_.dials, 1);
  EXPECT_EQ(state_.UploadCount, 0);
  EXPECT_NE(TodaysLog().find("\tError creating dialup connection to Office line: Timed out\r\n"), std::string::npos);
}

// Plain byte order would put "Backup" and "ISP" before "alpha", as capitals sort first.
TEST_F(DialUpJobTest, EntriesAreSortedIgnoringCase) {
  dialer_.entries = {"office", "Backup", "ISP", "alpha"};
  RAS ras(dialer_, std::make_unique<ManualEngineTimer>(std::chrono::seconds(1)));
  EXPECT_EQ(ras.FillList(), (std::vector<std::string>{"alpha", "Backup", "ISP", "office"}));
}

// nmcli replaced by a script that records its arguments and answers as told.
class NmcliDialerTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    const char* path = std::getenv("PATH");
    // Copied at once, because setenv may change the text that getenv points to. An unset variable
    // gives null, from which no string can be built.
    oldPath_ = path ? path : "";
    ::setenv("PATH", (folder_ + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", oldPath_.c_str(), 1);
    ProgramFolderTest::TearDown();
  }
  // The script appends its arguments to "calls" before the body runs, so a body that exits early
  // is still recorded and several calls add up in order.
  void WriteNmcli(const std::string& body) {
    const std::string script = "#!/bin/sh\necho \"$@\" >> '" + folder_ + "calls'\n" + body + "\n";
    WriteFileBytes(folder_ + "nmcli", Bytes(script.begin(), script.end()));
    ::chmod((folder_ + "nmcli").c_str(), 0755);
  }
  std::string oldPath_;
};

// Terse nmcli output puts a backslash before a colon in a name, so the script prints "ISP\:2" and
// Entries must give back "ISP:2". A non-zero exit turns the error output, less its line end, into
// the outcome's text. The name with "; reboot" arrives whole as one argument, which shows that no
// shell reads it.
TEST_F(NmcliDialerTest, RunsArgumentListsAndReportsNmclisText) {
  WriteNmcli(
      "case \"$*\" in\n"
      "  *'connection show') printf 'Office line\\nISP\\\\:2\\n' ;;\n"
      "  *'connection up id Office line') echo 'Error: Connection activation failed: no carrier' >&2; exit 4 ;;\n"
      "esac");
  NmcliDialer dialer;
  EXPECT_EQ(dialer.Entries(), (std::vector<std::string>{"Office line", "ISP:2"}));
  const DialOutcome outcome = dialer.Connect("Office line", 120);
  EXPECT_FALSE(outcome.connected);
  EXPECT_EQ(outcome.error, "Error: Connection activation failed: no carrier");
  dialer.HangUp("Office line; reboot");
  EXPECT_EQ(ReadText("calls"),
            "-t -f NAME connection show\n"
            "--wait 120 connection up id Office line\n"
            "connection down id Office line; reboot\n");
}

}  // namespace
}  // namespace vorlane::testing
