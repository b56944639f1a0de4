/*
 * Runs the log window against a temporary program folder in which log files are written by hand or
 * through WriteLog. The window reads the folder when it is built and again at each Fillin, the
 * call that stands for a tick of its timer, so the tests change files between the two and look at
 * the text, the date list and the caret. Its position goes through a pair of store functions that
 * the fixture points at a member. Message boxes are answered from a queue that must be filled
 * before the click.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "app/ui/services/help_service.h"
#include "app/ui/kit/help_link.h"
#include "app/ui/windows/log_window.h"
#include "app/ui/forms/twips.h"
#include "app/settings/tests/program_folder_fixture.h"

namespace vorlane {
namespace {

class LogWindowTest : public testing::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // Both functions capture the fixture, so TearDown has to remove them before it goes away.
    SetLogWindowPlaceStore([this] { return place_; }, [this](TwipsPlace place) { place_ = place; });
    // DebugLogging is a global, reset before and after so that no test inherits another's setting.
    DebugLogging = false;
  }
  void TearDown() override {
    SetLogWindowPlaceStore({}, {});
    DebugLogging = false;
    ProgramFolderTest::TearDown();
  }

  void WriteFile(const std::string& name, const std::string& text) {
    ASSERT_TRUE(WriteFileBytes(folder_ + name, ToBytes(text)));
  }
  static QComboBox& Dates(Log& log) { return *log.findChild<QComboBox*>("DateList"); }
  static QPlainTextEdit& Text(Log& log) { return *log.findChild<QPlainTextEdit*>("LogWindow"); }
  static bool CaretAtEnd(Log& log) {
    // The character count includes the closing paragraph separator, so the last caret position is
    // one less.
    return Text(log).textCursor().position() == Text(log).document()->characterCount() - 1;
  }

  TwipsPlace place_;
};

TEST(LogWindowDates, SixCharactersRollOver) {
  struct Case {
    const char* name;
    QDate date;
  };
  // The six characters are read as year, month and day, a non-digit counts as 0, and values out of
  // range carry over. Years up to 29 belong to 2000 and 30 starts at 1930. In 029935, month 99 of
  // 2002 is eight years and three months, so March 2010, and day 35 of March is 4 April. In 2x0000
  // the year is 2020, and month 0 and day 0 step back to 30 November 2019.
  const Case cases[] = {
      {"Vorlane 261214.log", QDate(2026, 12, 14)}, {"Vorlane 291231.log", QDate(2029, 12, 31)},
      {"Vorlane 300101.log", QDate(1930, 1, 1)},   {"Vorlane 261301.log", QDate(2027, 1, 1)},
      {"Vorlane 261200.log", QDate(2026, 11, 30)}, {"Vorlane 2612a5.log", QDate(2026, 12, 5)},
      {"Vorlane 2x0000.log", QDate(2019, 11, 30)}, {"Vorlane 029935.log", QDate(2010, 4, 4)},
  };
  for (const Case& c : cases) EXPECT_EQ(LogFileDate(c.name), c.date) << c.name;
}

TEST_F(LogWindowTest, NoLogFiles) {
  Log log;
  EXPECT_EQ(Dates(log).count(), 0);
  EXPECT_EQ(Dates(log).currentIndex(), -1);
  EXPECT_TRUE(Text(log).toPlainText().isEmpty());
  // A tick with an empty folder must also leave the view empty.
  log.Fillin();
  EXPECT_TRUE(Text(log).toPlainText().isEmpty());
}

TEST_F(LogWindowTest, DaysInDateOrderNewestSelected) {
  WriteFile("Vorlane 261214.log", "newest\r\n");
  WriteFile("Vorlane 000101.log", "y2k\r\n");
  WriteFile("Vorlane 991231.log", "old\r\n");
  // Day "a0" reads as 0, the day before 1 November, so this file is listed under 31 October.
  WriteFile("Vorlane 2611a0.log", "rolled\r\n");
  // One digit short, so it must not appear in the list.
  WriteFile("Vorlane 26121.log", "not a log\r\n");
  Log log;
  const QLocale locale = QLocale::system();
  const std::pair<QDate, QString> expected[] = {{QDate(1999, 12, 31), "Vorlane 991231.log"},
                                                {QDate(2000, 1, 1), "Vorlane 000101.log"},
                                                {QDate(2026, 10, 31), "Vorlane 2611a0.log"},
                                                {QDate(2026, 12, 14), "Vorlane 261214.log"}};
  ASSERT_EQ(Dates(log).count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Dates(log).itemText(i), locale.toString(expected[i].first, QLocale::ShortFormat));
    // The file name travels as item data because a rolled-over date cannot be turned back into it.
    EXPECT_EQ(Dates(log).itemData(i).toString(), expected[i].second);
  }
  // The order is by date, not by name: 991231 sorts last as text but comes first here, and the
  // last row is the one selected.
  EXPECT_EQ(Dates(log).currentIndex(), 3);
  EXPECT_EQ(Text(log).toPlainText(), "newest\n");
  EXPECT_TRUE(CaretAtEnd(log));
  // A rolled-over name shows its own file.
  Dates(log).setCurrentIndex(2);
  EXPECT_EQ(Text(log).toPlainText(), "rolled\n");
}

TEST_F(LogWindowTest, EntriesInOneSecondEachReloadOnTheTick) {
  WriteLog("first");
  Log log;
  EXPECT_TRUE(Text(log).toPlainText().endsWith("\tfirst\n"));
  WriteLog("second");  // as a rule within the file system's time stamp tick
  // Two entries can share one time stamp, so the tick has to notice the change by more than the
  // stamp alone.
  log.Fillin();
  EXPECT_EQ(Text(log).toPlainText().count('\n'), 2);
  EXPECT_TRUE(Text(log).toPlainText().endsWith("\tsecond\n"));
  EXPECT_TRUE(CaretAtEnd(log));
}

TEST_F(LogWindowTest, TickWithoutChangeKeepsTextAndCaret) {
  WriteLog("one");
  WriteLog("two");
  Log log;
  // A reload would put the caret at the end, so finding it still at 0 after the tick shows that
  // the text was left alone.
  Text(log).moveCursor(QTextCursor::Start);
  const QString before = Text(log).toPlainText();
  log.Fillin();
  EXPECT_EQ(Text(log).toPlainText(), before);
  EXPECT_EQ(Text(log).textCursor().position(), 0);
}

TEST_F(LogWindowTest, DeleteAnsweredYesEmptiesTheViewUntilTheNextEntry) {
  WriteFile("Vorlane 261213.log", "yesterday\r\n");
  WriteLog("today");
  Log log;
  // Queued first, because the click runs the question and the deletion before it returns.
  boxes_.QueueAnswer(msgbox::kYes);
  log.findChild<QPushButton*>("DeleteButton")->click();
  ASSERT_EQ(boxes_.Requests().size(), 1u);
  EXPECT_EQ(boxes_.Requests()[0].prompt, "Are you sure you want to delete the logs?");
  EXPECT_EQ(boxes_.Requests()[0].style, msgbox::kYesNo);
  EXPECT_EQ(boxes_.Requests()[0].title, "");
  EXPECT_EQ(ReadText("Vorlane 261213.log"), "<missing>");
  EXPECT_EQ(ReadText("Vorlane 261214.log"), "<missing>");
  EXPECT_TRUE(Text(log).toPlainText().isEmpty());
  // The days stay in the list although their files are gone; only the text is emptied.
  EXPECT_EQ(Dates(log).count(), 2);
  // This creates the day's file anew, and the next tick shows it without a new window.
  WriteLog("again");
  log.Fillin();
  EXPECT_TRUE(Text(log).toPlainText().endsWith("\tagain\n"));
}

TEST_F(LogWindowTest, DeleteAnsweredNoKeepsTheFiles) {
  WriteLog("today");
  Log log;
  boxes_.QueueAnswer(msgbox::kNo);
  log.findChild<QPushButton*>("DeleteButton")->click();
  EXPECT_NE(ReadText("Vorlane 261214.log"), "<missing>");
  EXPECT_TRUE(Text(log).toPlainText().endsWith("\ttoday\n"));
}

TEST_F(LogWindowTest, PlaceStoredOnCloseCentredAtZero) {
  {
    Log log;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A stored place of zero means centred. One pixel of slack allows for the rounding when a size
    // is halved.
    EXPECT_NEAR(log.frameGeometry().center().x(), area.center().x(), 1);
    EXPECT_NEAR(log.frameGeometry().center().y(), area.center().y(), 1);
    log.move(150, 91);
    log.findChild<QPushButton*>("QuitButton")->click();
    // The store holds twips at 15 to a pixel: 150 x 15 = 2250 and 91 x 15 = 1365.
    EXPECT_EQ(place_, (TwipsPlace{2250, 1365}));
  }
  {
    Log log;
    EXPECT_EQ(log.pos(), QPoint(150, 91));
    log.reject();  // Esc
    EXPECT_EQ(place_, (TwipsPlace{2250, 1365}));
  }
  {
    Log log;  // unloaded without closing, as at shutdown
    log.move(60, 75);
    EXPECT_EQ(log.Place(), (TwipsPlace{900, 1125}));
  }
  // No close was requested in the block above, so it was the destructor that stored 60 x 15 and 75
  // x 15.
  EXPECT_EQ(place_, (TwipsPlace{900, 1125}));
  // Without a store wired up the place lasts for the run.
  SetLogWindowPlaceStore({}, {});
  {
    Log log;
    log.move(30, 45);
    log.reject();
  }
  Log log;
  // The store is gone, so this position can only come from what the previous window left behind
  // within the process.
  EXPECT_EQ(log.pos(), QPoint(30, 45));
}

TEST_F(LogWindowTest, CheckBoxFollowsAndSetsDebugLogging) {
  // Set before the window is built, since the box takes its first state from it; after that,
  // clicks write the other way.
  DebugLogging = true;
  Log log;
  auto* check = log.findChild<QCheckBox*>("DebugCheck");
  EXPECT_TRUE(check->isChecked());
  check->click();
  EXPECT_FALSE(DebugLogging);
  check->click();
  EXPECT_TRUE(DebugLogging);
}

TEST_F(LogWindowTest, MoreInfoWithoutAHelpFileSaysHelpUnavailable) {
  InstallHelpService();
  Log log;
  log.show();
  log.activateWindow();
  // The click below needs an active window, and activation is only requested by the call before.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&log));
  auto* help = log.findChild<HelpLink*>("HelpLink");
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->text(), "More info...");
  // Its right edge stays where the form placed it: 4380 + 795 twips.
  EXPECT_EQ(help->geometry().right() + 1, Twips::ToPixels(4380 + 795));
  QTest::mouseClick(help, Qt::LeftButton);
  // Delivers what the click posted while the help service is still installed.
  QCoreApplication::sendPostedEvents();
  RemoveHelpService();
  ASSERT_EQ(boxes_.Requests().size(), 1u);
  EXPECT_EQ(boxes_.Requests()[0].prompt, "Help unavailable");
}

TEST_F(LogWindowTest, ControlsCaptionsAndGrab) {
  WriteLog("Monitoring started");
  WriteLog("Saved still 261214/103005-01.jpg");
  Log log;
  EXPECT_EQ(log.windowTitle(), "Vorlane - Logging");
  // Equal limits mean the window cannot be resized.
  EXPECT_EQ(log.minimumSize(), log.maximumSize());
  EXPECT_FALSE(log.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  const std::pair<const char*, const char*> texts[] = {
      {"TitleLabel", "Logging"},
      {"DescriptionLabel",
       "The log records significant operations and events, such as starting and stopping the monitoring, FTP "
       "uploads, remote administration events and motion detection"},
      {"HelpLink", "More info..."},
  };
  for (const auto& [name, text] : texts) EXPECT_EQ(log.findChild<QLabel*>(name)->text(), text) << name;
  EXPECT_TRUE(log.findChild<QLabel*>("TitleLabel")->font().bold());
  EXPECT_TRUE(log.findChild<QLabel*>("HelpLink")->font().underline());
  EXPECT_EQ(log.findChild<QLabel*>("HelpLink")->toolTip(), "Displays help on the currently selected item");
  EXPECT_EQ(log.findChild<QPushButton*>("DeleteButton")->text(), "&Delete log ");
  EXPECT_EQ(log.findChild<QPushButton*>("QuitButton")->text(), "&Close");
  EXPECT_EQ(log.findChild<QCheckBox*>("DebugCheck")->text(), "Enable &debug logging");
  EXPECT_FALSE(Dates(log).isEditable());
  auto* timer = log.findChild<QTimer*>("UpdateTimer");
  EXPECT_EQ(timer->interval(), 1000);
  EXPECT_TRUE(timer->isActive());
  const QList<QTextOption::Tab> tabs = Text(log).document()->defaultTextOption().tabs();
  ASSERT_EQ(tabs.size(), 2);
  // Only the ratio of the two tab stops is checked, since their absolute positions depend on how
  // units turn into pixels.
  EXPECT_NEAR(tabs[1].position / tabs[0].position, 150.0 / 80.0, 1e-9);

  // The picture goes to the folder named by the environment variable, or to "artifacts" under the
  // current folder when it is not set.
  const QString folder = qEnvironmentVariable("VORLANE_ARTIFACTS_DIR", "artifacts");
  ASSERT_TRUE(QDir().mkpath(folder));
  log.show();
  EXPECT_TRUE(log.grab().save(folder + "/log-window.png"));
}

TEST_F(LogWindowTest, LocalisedOnOpening) {
  // The locale is passed in, so the result does not depend on the system the test runs on.
  Log log(nullptr, kLocaleKorean);
  const QFont title = log.findChild<QLabel*>("TitleLabel")->font();
  EXPECT_EQ(title.families().value(1), "Noto Sans CJK KR");
  EXPECT_DOUBLE_EQ(title.pointSizeF(), 13);
  EXPECT_TRUE(title.bold());
  EXPECT_EQ(log.findChild<QPushButton*>("DeleteButton")->font().families().value(1), "Noto Sans CJK KR");
}

}  // namespace
}  // namespace vorlane
