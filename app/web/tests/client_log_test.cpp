/*
 * Checks that the log passes the first five lines of a kind in a minute and replaces the rest with
 * one count. Two tests drive a ClientLog directly, with a fake clock and a timer fired by hand;
 * the last sends real request texts through the web server fixture. Time stands still unless a
 * test advances the clock, and the timer has to be fired after that for a count to appear.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/web/client_log.h"
#include "app/web/tests/web_fixture.h"

namespace vorlane::test {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

class ClientLogTest : public ::testing::Test {
 protected:
  std::unique_ptr<ClientLog> Made() {
    return std::make_unique<ClientLog>(
        clock_, [this](const std::string& line) { lines_.push_back(line); },
        [this](std::chrono::milliseconds interval) {
          auto made = std::make_unique<ManualEngineTimer>(interval);
          // The log owns the timer; this pointer only observes it, and is good only as long as the
          // log keeps the timer.
          timer_ = made.get();
          return made;
        });
  }

  FakeClock clock_;
  Lines lines_;
  ManualEngineTimer* timer_ = nullptr;
};

TEST_F(ClientLogTest, AFewLinesOfAKindAMinuteAndThenTheirCount) {
  auto log = Made();
  for (int i = 1; i <= 8; ++i) log->Write("Malformed requests", "bad " + std::to_string(i));
  log->Write("Failed requests", "failed 1");
  log->Write("Failed requests", "failed 2");
  // Each kind has its own allowance: 5 of the 8 malformed lines pass and 3 are held back, while
  // both failed lines pass.
  EXPECT_EQ(lines_, (Lines{"bad 1", "bad 2", "bad 3", "bad 4", "bad 5", "failed 1", "failed 2"}));
  ASSERT_NE(timer_, nullptr);
  EXPECT_TRUE(timer_->Enabled());

  lines_.clear();
  clock_.Advance(59s);
  // At 59 seconds the minute is not over, so firing writes no count.
  timer_->Fire();
  log->Write("Failed requests", "failed 3");
  EXPECT_EQ(lines_, Lines{"failed 3"});

  // The minute ends on the timer, with no further line needed.
  lines_.clear();
  clock_.Advance(1s);
  timer_->Fire();
  // 8 sent less 5 written leaves 3. The failed requests stayed within their allowance, so they get
  // no count line.
  EXPECT_EQ(lines_, Lines{"Malformed requests: 3 more in the last minute"});
  EXPECT_FALSE(timer_->Enabled());

  // A new minute writes its first lines again.
  lines_.clear();
  log->Write("Malformed requests", "bad 9");
  EXPECT_EQ(lines_, Lines{"bad 9"});
}

TEST_F(ClientLogTest, CountsStillRunningAreWrittenAtTheEnd) {
  auto log = Made();
  for (int i = 1; i <= 7; ++i) log->Write("Live sessions opened", "opened");
  lines_.clear();
  // Destroying the log writes the open count, 7 - 5 = 2, without any clock or timer step.
  log.reset();
  EXPECT_EQ(lines_, Lines{"Live sessions opened: 2 more in the last minute"});
}

class ClientLinesTest : public WebServerFixture {};

// Each kind of line a client can cause, sent far more often than the log takes.
TEST_F(ClientLinesTest, AFloodOfRequestsWritesAFewLinesAndACount) {
  struct Case {
    const char* name;
    std::string request;
    int status;
    std::string line;
    std::string count;
  } const cases[] = {
      {"malformed", "GET /\r\n\r\n", 400, "Malformed request on socket 7 for 127.0.0.1",
       "Malformed requests: 995 more in the last minute"},
      {"failing", "GET /setstreamparams.cgi?ID=x HTTP/1.0\r\n\r\n", 500,
       "Error 13 (Type mismatch) on line 120 while processing /setstreamparams.cgi?ID=x on 7",
       "Failed requests: 995 more in the last minute"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Started();
    // Of 1000 requests 5 are logged and 995 counted, yet each one still gets its full reply.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(Status(Reply(c.request)), c.status);
    EXPECT_EQ(log_, Lines(5, c.line));
    log_.clear();
    clock_.Advance(ClientLog::kMinute);
    logTimer_->Fire();
    EXPECT_EQ(log_, Lines{c.count});
  }
}

}  // namespace
}  // namespace vorlane::test
