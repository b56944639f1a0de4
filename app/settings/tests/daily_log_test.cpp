/*
 * Tests the daily log file and the error reports built on it. Entries are written under a
 * controlled clock and read back from the program folder as whole files, so stamps, tabs and line
 * ends are all compared. The error tests follow a fault from exception to number and description,
 * then to a log entry and a message box. They also cover a fault reported while a box is still
 * open, which must reach the log without opening another.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "app/common/daily_log.h"
#include "app/common/error_report.h"
#include "app/settings/tests/program_folder_fixture.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {

using testing::LocalTime;

class DailyLogTest : public testing::ProgramFolderTest {
 protected:
  // Uses the same formatter with the system locale, so the expected text follows the machine's
  // settings. The day is fixed, so entries of another day need their own stamp.
  std::string Stamp(int hour, int minute, int second) const {
    QDateTime when(QDate(2026, 12, 14), QTime(hour, minute, second));
    return FormatLogDateTime(when, QLocale::system()).toStdString();
  }
};

// Named locales make the exact text testable on any machine. At exactly midnight the time is left
// out, while one second later it appears.
TEST(LogFormat, DateTimeUnderFixedLocale) {
  QLocale us(QLocale::English, QLocale::UnitedStates);
  QLocale de(QLocale::German, QLocale::Germany);
  QDate day(2026, 12, 14);
  EXPECT_EQ(FormatLogDateTime(QDateTime(day, QTime(15, 4, 5)), us), "12/14/26 3:04:05 PM");
  EXPECT_EQ(FormatLogDateTime(QDateTime(day, QTime(15, 4, 5)), de), "14.12.26 15:04:05");
  EXPECT_EQ(FormatLogDateTime(QDateTime(day, QTime(0, 0, 0)), us), "12/14/26");
  EXPECT_EQ(FormatLogDateTime(QDateTime(day, QTime(0, 0, 1)), de), "14.12.26 00:00:01");
  // The name holds two digits each for year, month and day, zero-padded: 2 January 2003 gives
  // 030102.
  EXPECT_EQ(LogFileName(FieldsToOle({2026, 12, 14, 0, 0, 0})), "Vorlane 261214.log");
  EXPECT_EQ(LogFileName(FieldsToOle({2003, 1, 2, 0, 0, 0})), "Vorlane 030102.log");
}

TEST_F(DailyLogTest, EntriesAndEmptyLine) {
  // No camera source is set yet, so the middle column stays empty and two tabs follow each other
  // in the expected text.
  WriteLog("before the camera is known");
  SetLogCameraSource([] { return std::string("Front door"); });
  // An empty text writes a bare line break, with neither stamp nor camera name.
  WriteLog("");
  WriteLog("Monitoring started \xC3\xA9");
  EXPECT_EQ(ReadText("Vorlane 261214.log"), Stamp(10, 30, 5) + "\t\tbefore the camera is known\r\n\r\n" +
                                                Stamp(10, 30, 5) + "\tFront door\tMonitoring started \xC3\xA9\r\n");
}

TEST_F(DailyLogTest, MidnightStartsANewFile) {
  clock_.SetNow(LocalTime(2026, 12, 14, 23, 59, 59));
  WriteLog("last");
  clock_.Advance(std::chrono::seconds(1));
  WriteLog("first");
  EXPECT_EQ(ReadText("Vorlane 261214.log"), Stamp(23, 59, 59) + "\t\tlast\r\n");
  // Stamp always uses the 14th, so the stamp for the new day is built here; being midnight, it has
  // no time part.
  QDateTime midnight(QDate(2026, 12, 15), QTime(0, 0));
  EXPECT_EQ(ReadText("Vorlane 261215.log"), FormatLogDateTime(midnight, QLocale::system()).toStdString() + "\t\tfirst\r\n");
}

TEST_F(DailyLogTest, MissingFolderIsSwallowed) {
  ::setenv("VORLANE_HOME", (folder_ + "no/such/folder").c_str(), 1);
  // A log that cannot be written must not disturb the caller, so the entry is dropped without an
  // exception.
  EXPECT_NO_THROW(WriteLog("lost"));
  // The folder is made valid again before the next write, so that the throwing camera source is
  // the sole cause of the second loss.
  SetLogCameraSource([]() -> std::string { throw std::runtime_error("camera gone"); });
  ::setenv("VORLANE_HOME", folder_.c_str(), 1);
  EXPECT_NO_THROW(WriteLog("lost too"));
  // Neither attempt leaves a file behind, not even a partly written entry.
  EXPECT_EQ(ReadText("Vorlane 261214.log"), "<missing>");
}

TEST(ErrorInfoFrom, EachKindOfException) {
  struct Case {
    std::exception_ptr error;
    long number;
    std::string description;
  };
  // A ComError keeps its number and text, except that number 0 becomes 51, since 0 stands for no
  // error. Standard exceptions add their message to "Internal error", apart from bad_alloc, which
  // has its own number. A thrown int carries no text to add, and a null pointer gives number 0.
  const Case cases[] = {
      {std::make_exception_ptr(ComError(53, "File not found")), 53, "File not found"},
      {std::make_exception_ptr(ComError(0, "")), 51, "Internal error"},
      {std::make_exception_ptr(std::bad_alloc()), 7, "Out of memory"},
      {std::make_exception_ptr(std::runtime_error("bad state")), 51, "Internal error: bad state"},
      {std::make_exception_ptr(42), 51, "Internal error"},
      {nullptr, 0, ""},
  };
  for (const Case& c : cases) {
    ErrorInfo info = ErrorFromException(c.error);
    EXPECT_EQ(info.number, c.number);
    EXPECT_EQ(info.description, c.description);
  }
}

TEST_F(DailyLogTest, ReportZeroDoesNothing) {
  // Number 0 means nothing went wrong, so neither the log nor a box is touched.
  ReportError({0, ""}, 3, "Fillin", "Log");
  EXPECT_TRUE(boxes_.Requests().empty());
  EXPECT_EQ(ReadText("Vorlane 261214.log"), "<missing>");
}

TEST_F(DailyLogTest, ReportWithExtraLogsOneEntryAndShowsTheRequest) {
  ReportError({53, "File not found"}, 4, "Fillin", "Log", "C:/x.jpg");
  // The extra text goes on a second line of the same entry, without a stamp of its own. The box
  // shows this same report, followed by a blank line and a closing request that the log does not
  // contain.
  std::string report = "Error 53 (File not found) on line 4 in procedure Fillin of Module Log\r\nC:/x.jpg";
  EXPECT_EQ(ReadText("Vorlane 261214.log"), Stamp(10, 30, 5) + "\t\t" + report + "\r\n");
  ASSERT_EQ(boxes_.Requests().size(), 1u);
  EXPECT_EQ(boxes_.Requests()[0].prompt,
            report + "\r\n\r\nPlease report this to Quentor Systems quoting this full message.");
  EXPECT_EQ(boxes_.Requests()[0].style, msgbox::kOKOnly | msgbox::kCritical);
  EXPECT_EQ(boxes_.Requests()[0].title, "");
}

// A service whose box stays open while the next fault reports.
class ReentrantBoxes final : public MessageService {
 public:
  int32_t Show(const MessageRequest& request) override {
    prompts.push_back(request.prompt);
    // Show runs inside the outer ReportError, so this call arrives while that report is
    // unfinished. The prompt is stored before the size is tested, so only the first box causes a
    // nested report.
    if (prompts.size() == 1) ReportError({6, "Overflow"}, 2, "tmrDetect_Timer", "Main");
    return msgbox::kOK;
  }
  std::vector<std::string> prompts;
};

TEST_F(DailyLogTest, ReportWhileABoxIsOpenIsLoggedOnly) {
  ReentrantBoxes boxes;
  ScopedMessageService scoped(boxes);
  ReportError({5, "Invalid procedure call or argument"}, 1, "tmrDetect_Timer", "Main");
  // One prompt shows that the nested report opened no box; the log must still hold both errors.
  ASSERT_EQ(boxes.prompts.size(), 1u);
  std::string log = ReadText("Vorlane 261214.log");
  EXPECT_NE(log.find("Error 5 (Invalid procedure call or argument) on line 1"), std::string::npos);
  EXPECT_NE(log.find("Error 6 (Overflow) on line 2 in procedure tmrDetect_Timer of Module Main"), std::string::npos);
  // Once the box is closed, reports show again.
  ReportError({6, "Overflow"}, 3, "tmrDetect_Timer", "Main");
  EXPECT_EQ(boxes.prompts.size(), 2u);
}

TEST_F(DailyLogTest, ProcedureTrapReportsItsStep) {
  ProcedureTrap trap{"Form_Load", "Main"};
  try {
    trap.Step(1);
    trap.Step(2);
    RaiseError(err::kFileNotFound);
  } catch (...) {
    // Called inside the handler, while the exception being reported is still the current one.
    trap.Report();
  }
  ASSERT_EQ(boxes_.Requests().size(), 1u);
  // The first 62 characters end just after "of ", so the module part that follows is not compared.
  EXPECT_EQ(boxes_.Requests()[0].prompt.substr(0, 62),
            "Error 53 (File not found) on line 2 in procedure Form_Load of ");
}

}  // namespace
}  // namespace vorlane
