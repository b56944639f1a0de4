/*
 * Drives a queue of named jobs with a fake clock and the Qt event loop, and checks which jobs run,
 * when and in what order. A test queues jobs with FireThread(), advances the clock to make them
 * due, then lets the event loop run until ran_ has the expected length. Advancing the clock alone
 * is not enough, because jobs are delivered through the loop.
 */
#include "app/engine/pseudo_thread.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QStringList>

#include "app/engine/tests/event_loop_helpers.h"

namespace vorlane {
namespace {

using namespace std::chrono_literals;
using testing::Settle;
using testing::WaitFor;

class PseudoThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The id is recorded before the handler runs, so a handler already finds its own job in ran_.
    QObject::connect(&jobs_, &PseudoThread::RunThread, [this](const QString& id) {
      ran_ << id;
      if (handler_) handler_(id);
    });
  }

  FakeClock clock_;
  PseudoThread jobs_{clock_};
  QStringList ran_;
  std::function<void(const QString&)> handler_;
};

TEST_F(PseudoThreadTest, JobsQueuedInOneTickRunAfterItInOrderOnceEach) {
  jobs_.FireThread("email");
  jobs_.FireThread("upload");
  jobs_.FireThread("email");
  EXPECT_TRUE(ran_.isEmpty());

  clock_.Advance(1ms);
  ASSERT_TRUE(WaitFor([&] { return ran_.size() == 3; })) << ran_.join(",").toStdString();
  // Gives a surplus run the chance to appear before the exact list is compared.
  Settle();
  EXPECT_EQ(ran_, (QStringList{"email", "upload", "email"}));
  EXPECT_EQ(jobs_.PendingCount(), 0u);
}

TEST_F(PseudoThreadTest, AJobQueuedInsideAJobRunsAfterIt) {
  bool ranInsideTheCall = false;
  handler_ = [&](const QString& id) {
    if (id != "execute") return;
    // The clock already stands at 1 ms here, so a delay of 0 makes this job due at the same moment
    // as "upload".
    jobs_.FireThread("dialup", 0);
    ranInsideTheCall = ran_.contains("dialup");
  };
  jobs_.FireThread("execute");
  jobs_.FireThread("upload");
  clock_.Advance(1ms);
  ASSERT_TRUE(WaitFor([&] { return ran_.size() == 3; }));
  EXPECT_FALSE(ranInsideTheCall);
  // "dialup" is due with "upload" but was queued later.
  EXPECT_EQ(ran_, (QStringList{"execute", "upload", "dialup"}));
}

TEST_F(PseudoThreadTest, AJobSpinningAnEventLoopDoesNotRunItselfAgain) {
  bool otherRanInside = false;
  handler_ = [&](const QString& id) {
    if (id != "email") return;
    // Waits for the reply as the mail job does, letting other jobs run meanwhile.
    otherRanInside = WaitFor([&] { return ran_.contains("upload"); });
  };
  jobs_.FireThread("email");
  jobs_.FireThread("upload", 5);
  clock_.Advance(5ms);
  ASSERT_TRUE(WaitFor([&] { return ran_.size() >= 2; }));
  Settle();
  EXPECT_TRUE(otherRanInside);
  EXPECT_EQ(ran_, (QStringList{"email", "upload"}));
}

TEST_F(PseudoThreadTest, DueTimesAreHonoured) {
  jobs_.FireThread("late", 50);
  jobs_.FireThread("early", 1);
  jobs_.FireThread("middle", 20);

  clock_.Advance(1ms);
  ASSERT_TRUE(WaitFor([&] { return ran_.size() == 1; }));
  Settle();
  EXPECT_EQ(ran_, QStringList{"early"});

  // Brings the total to 1 + 19 = 20 ms, exactly when "middle" is due; the next step reaches 50 for
  // "late".
  clock_.Advance(19ms);
  ASSERT_TRUE(WaitFor([&] { return ran_.size() == 2; }));
  Settle();
  EXPECT_EQ(ran_, (QStringList{"early", "middle"}));

  clock_.Advance(30ms);
  ASSERT_TRUE(WaitFor([&] { return ran_.size() == 3; }));
  EXPECT_EQ(ran_, (QStringList{"early", "middle", "late"}));
}

TEST_F(PseudoThreadTest, ARealClockRunsJobsWithoutHelp) {
  // Built without a clock argument, this queue runs on real time, so nothing is advanced.
  PseudoThread real;
  QStringList ran;
  QObject::connect(&real, &PseudoThread::RunThread, [&](const QString& id) { ran << id; });
  real.FireThread("a", 0);
  real.FireThread("b", 20);
  ASSERT_TRUE(WaitFor([&] { return ran.size() == 2; }));
  EXPECT_EQ(ran, (QStringList{"a", "b"}));
}

}  // namespace
}  // namespace vorlane
