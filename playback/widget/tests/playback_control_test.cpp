// The control's properties, methods and signals, its texts in other languages, and the index
// rebuild through it.
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>

#include "playback/playback_core.h"
#include "playback/widget/player_item_ids.h"
#include "playback/widget/player_texts.h"
#include "playback/widget/tests/widget_fixture.h"

namespace vorlane {
namespace {

using testing::ControlTest;

TEST_F(ControlTest, StartsWithTheDefaults) {
  EXPECT_FALSE(control.Looping());
  EXPECT_FALSE(control.BastielStyle());
  EXPECT_FALSE(control.UseFilename());
  EXPECT_FALSE(control.UpdateOnSeek());
  EXPECT_FALSE(control.AVIControlsVisible());
  EXPECT_FALSE(control.Browse());
  EXPECT_FALSE(control.IsPlaying());
  EXPECT_EQ(control.Images(), 0);
  EXPECT_EQ(control.Time(), 0);
  EXPECT_EQ(control.FrameIndex(), 0);
  EXPECT_EQ(control.Date(), 1);
  EXPECT_TRUE(control.HistoryDir().isEmpty());
  EXPECT_TRUE(control.TimeLine().isEmpty());
  EXPECT_TRUE(control.BrowsePath().isEmpty());
  EXPECT_EQ(Dialog().DateText()->text(), "01/01/1970");
  EXPECT_EQ(control.LoopImages(), 5);
  EXPECT_TRUE(log.Take().isEmpty());
}

TEST_F(ControlTest, KeepsTheHistoryFolderAsWrittenWhileTheCoreAddsTheSeparator) {
  control.SetHistoryDir("/data/feed");
  EXPECT_EQ(control.HistoryDir(), "/data/feed");
  EXPECT_EQ(control.Core().HistoryDir(), "/data/feed/");
}

// Stills may arrive out of time order; the day list sorts them to the millisecond, so b (..788)
// precedes a (..789) and c (..790). Each name is kept behind its day folder, 20060113/.
TEST_F(ControlTest, AddImageFilesTheStillByDayNumberAndMillisecondsOfTheDay) {
  control.SetHistoryDir(QString::fromStdString(box.Path()));
  control.StartImageLoad();
  // 12:34:56.789 on 13 January 2006, and one millisecond either side of it.
  control.AddImage(13162, 45296789, "a.jpg");
  control.AddImage(13162, 45296790, "c.jpg");
  control.AddImage(13162, 45296788, "b.jpg");
  const std::vector<std::string> names = {"20060113/b.jpg", "20060113/a.jpg", "20060113/c.jpg"};
  EXPECT_EQ(control.Core().DayStillNames(), names);
  control.FinishImageLoad();
  // Index 1 is the second still, a.jpg at 12:34, and 12 x 60 + 34 = 754. GetOtherFrame(0) names
  // the current still itself.
  control.SeekFrame(1, 0);
  EXPECT_EQ(control.Time(), 754);
  EXPECT_EQ(control.GetOtherFrame(0), "20060113/a.jpg");
}

TEST_F(ControlTest, AWrittenTimeLineLastsUntilTheNextTimelineRebuild) {
  control.SetDate(-1);  // today, 1 June 2024: added stills go into the day list
  EXPECT_EQ(control.Date(), testing::DayNumberOf(2024, 6, 1));
  control.SetTimeLine("mine");
  const int32_t today = control.Date();
  // These fifteen stills run from 01:00:00 to 01:00:14, all in minute 60 and one short of the
  // rebuild, so the written text is still in place after them.
  for (int i = 0; i < 15; ++i) control.AddImage(today, 3600000 + i * 1000, QString("s%1.jpg").arg(i));
  EXPECT_EQ(control.TimeLine(), "mine");
  control.AddImage(today, 3700000, "s15.jpg");  // every 16th still rebuilds the timeline
  ASSERT_EQ(control.TimeLine().size(), 1440);
  // Minute 60 holds 15 stills against one in minute 61 (3700000 ms is 01:01:40), so it is the
  // busiest and gets the top value. The cast matters because 255 in a signed char would read as
  // -1.
  EXPECT_EQ(static_cast<unsigned char>(control.TimeLine()[60]), 255);
}

TEST_F(ControlTest, WritingTheDateLoadsNothing) {
  LoadMinutes({600, 601});
  control.SetDate(testing::DayNumberOf(2024, 3, 16));
  EXPECT_EQ(control.Date(), testing::DayNumberOf(2024, 3, 16));
  EXPECT_EQ(Dialog().DateText()->text(), "16/03/2024");
  EXPECT_EQ(control.Images(), 3);  // passes: two stills and the end of the index
  EXPECT_EQ(control.Core().DayStillNames().size(), 2u);
  EXPECT_TRUE(log.Take().isEmpty());
}

TEST_F(ControlTest, ALoadRaisesItsSignalsInOrderAndKeepsItsResults) {
  testing::MakeFolder(box / "20240315");
  // A still takes four bytes: hour, minute, second and the number that ends its file name, so 10,
  // 0, 0, 1 is 202403151000001.jpg. No JPEG is created, as the load names stills from the index
  // alone.
  WriteFileBytes(box / "20240315/index.dat", Bytes{10, 0, 0, 1, 10, 0, 5, 1, 23, 59, 0, 2});
  control.SetHistoryDir(QString::fromStdString(box.Path()));
  control.SetDate(testing::DayNumberOf(2024, 3, 15));
  control.Reload();
  const QStringList expected = {"LoadingSequence(0)", "LoadingSequence(2)",
                                "UpdateImage(20240315/202403151000001.jpg)"};
  EXPECT_EQ(log.Take(), expected);
  EXPECT_EQ(control.Images(), 4);  // passes: three stills and the end of the index
  ASSERT_EQ(control.TimeLine().size(), 1440);
  EXPECT_EQ(static_cast<unsigned char>(control.TimeLine()[600]), 255);
  // Minute 1439 has one still against two in the busiest minute, 600. It gets 48, the '0' of an
  // empty minute, plus half of the 207 steps up to 255, cut to 103.
  EXPECT_EQ(static_cast<unsigned char>(control.TimeLine()[1439]), 48 + 103);
  EXPECT_EQ(control.TimeLine()[0], '0');

  control.SetDate(testing::DayNumberOf(2024, 3, 14));  // no folder: no still
  control.Reload();
  // A day without a folder still raises both loading signals, so a listener waiting for
  // LoadingSequence(2) gets it. The error comes before the UpdateImage with no name.
  const QStringList empty = {"LoadingSequence(0)", "LoadingSequence(2)", "OnError(2)", "UpdateImage()"};
  EXPECT_EQ(log.Take(), empty);
  EXPECT_EQ(control.Images(), 0);
}

// A click raises LoopChanged twice, SetLooping() once. Take() empties the log, so the second check
// sees only the setter's signal.
TEST_F(ControlTest, TheLoopButtonSwitchesModeAndSignalsTwice) {
  auto* loop = static_cast<QToolButton*>(Dialog().Item(player_item::kLoopMode));
  loop->click();
  EXPECT_TRUE(control.Looping());
  EXPECT_TRUE(loop->isChecked());
  EXPECT_EQ(log.Take(), (QStringList{"LoopChanged", "LoopChanged"}));
  // The control is not shown in this test, so isVisible() would be false for its items.
  // isVisibleTo() tells whether an item would show once the dialog does.
  EXPECT_TRUE(Dialog().LoopEdit()->isVisibleTo(&Dialog()));
  EXPECT_FALSE(Dialog().TimeSlider()->isVisibleTo(&Dialog()));
  control.SetLooping(false);
  EXPECT_EQ(log.Take(), QStringList{"LoopChanged"});
  EXPECT_FALSE(loop->isChecked());
}

TEST_F(ControlTest, SpeedAndTimeEditsFollowTheCore) {
  LoadMinutes({615, 700});
  control.SetSpeed(7);
  EXPECT_EQ(Dialog().SpeedSlider()->value(), 0);
  control.SetTime(600);
  // There is no still at 10:00, so the time moves to the one at 10:15, and the edits and the
  // slider take 615 instead of the 600 asked for.
  EXPECT_EQ(control.Time(), 615);
  EXPECT_EQ(static_cast<QLineEdit*>(Dialog().Item(player_item::kHourEdit))->text(), "10");
  EXPECT_EQ(static_cast<QLineEdit*>(Dialog().Item(player_item::kMinuteEdit))->text(), "15");
  EXPECT_EQ(Dialog().TimeSlider()->value(), 615);
}

// The fixture ties its control to a British English locale, so this test builds its own.
TEST(PlayerTexts, AJapaneseLocaleShowsJapaneseTextsInTheAsianLayout) {
  FakeClock clock;
  PlaybackControl control(nullptr, clock, QLocale(QLocale::Japanese, QLocale::Japan));
  PlayerDialog& dialog = control.Dialog();
  EXPECT_TRUE(dialog.AsianLayout());
  const auto text = [&](int id) { return static_cast<QLabel*>(dialog.Item(id))->text(); };
  EXPECT_EQ(text(player_item::kTimeLabel), QString::fromUtf8("時間"));
  EXPECT_EQ(text(player_item::kDateLabel), QString::fromUtf8("日付"));
  EXPECT_EQ(text(player_item::kSpeedLabel), QString::fromUtf8("スピード"));
  EXPECT_EQ(text(player_item::kLoopLabel), QString::fromUtf8("ループ枚数"));
  EXPECT_EQ(text(player_item::kSlower), "Slower");
  const PlayerTexts texts = PlayerTextsFor(QLocale(QLocale::Japanese, QLocale::Japan));
  EXPECT_EQ(texts.months[0], QString::fromUtf8("1月"));
  EXPECT_EQ(texts.months[1], QString::fromUtf8("2 月"));
  EXPECT_EQ(texts.months[11], QString::fromUtf8("12 月"));
}

// Texts go by language, and German gets the English one. The layout looks at the country too:
// Chinese is laid out the Asian way for Taiwan and China but not for Hong Kong.
TEST(PlayerTexts, LanguagesAndLayouts) {
  EXPECT_EQ(PlayerTextsFor(QLocale(QLocale::French, QLocale::Canada)).loop, "A Retour");
  EXPECT_EQ(PlayerTextsFor(QLocale(QLocale::French, QLocale::France)).months[6], "Juliet");
  EXPECT_EQ(PlayerTextsFor(QLocale(QLocale::German, QLocale::Germany)).time, "Time");
  EXPECT_TRUE(UsesAsianLayout(QLocale(QLocale::Chinese, QLocale::Taiwan)));
  EXPECT_TRUE(UsesAsianLayout(QLocale(QLocale::Chinese, QLocale::China)));
  EXPECT_TRUE(UsesAsianLayout(QLocale(QLocale::Korean, QLocale::SouthKorea)));
  EXPECT_FALSE(UsesAsianLayout(QLocale(QLocale::Chinese, QLocale::HongKong)));
  EXPECT_FALSE(UsesAsianLayout(QLocale(QLocale::English, QLocale::UnitedStates)));
}

// ---- Index rebuild through the control

class ControlRebuildTest : public ControlTest {
 protected:
  // Only north and East have a folder for 15 March 2024. The rest must be passed over: west holds
  // another day, notes has a file where the day folder would be, and plain is itself a file.
  void SetUp() override {
    for (const char* feed : {"north", "East"}) {
      testing::MakeFolder(box / "base/" + feed + "/20240315");
      testing::Touch(box / "base/" + feed + "/20240315/202403151000001.jpg");
    }
    testing::MakeFolder(box / "base/west/20240314");
    testing::MakeFolder(box / "base/notes");
    testing::Touch(box / "base/notes/20240315");
    testing::Touch(box / "base/plain");
  }
  QString Base() const { return QString::fromStdString(box / "base"); }
};

TEST_F(ControlRebuildTest, ReportsEachFeedThenDone) {
  QSignalSpy done(&control, &PlaybackControl::RebuildDone);
  // False means the work goes on in a worker. The spy is connected before the call so that it
  // cannot miss RebuildDone, and wait() runs the event loop that delivers the lines.
  EXPECT_FALSE(control.CheckIndexStructure(Base(), "20240315"));
  ASSERT_TRUE(done.wait(20000));
  const QStringList expected = {"RebuildNotify(Rebuilding Indexes....)",
                                "RebuildNotify(Rebuilding Indexes for feed East.)",
                                "RebuildNotify(Indexes for feed East rebuilt.)",
                                "RebuildNotify(Rebuilding Indexes for feed north.)",
                                "RebuildNotify(Indexes for feed north rebuilt.)",
                                "RebuildNotify(Finished rebuilding indexes.)",
                                "RebuildDone"};
  EXPECT_EQ(log.Take(), expected);
  // The index comes from the still's name: 1000001 after the date is 10:00:00, number 1.
  EXPECT_EQ(testing::ReadAll(box / "base/north/20240315/index.dat"), (Bytes{10, 0, 0, 1}));
  EXPECT_EQ(control.Date(), 1);  // the control's own view is untouched
}

TEST_F(ControlRebuildTest, NothingToRebuildIsDoneAtOnce) {
  // True means RebuildDone was raised before the call returned, so the log is read without running
  // the event loop. 20240313 is a proper day that no feed has; 20241301 has month 13 and 2024011
  // is a digit short.
  for (const char* day : {"20240313", "../..", "20241301", "2024011", ""}) {
    EXPECT_TRUE(control.CheckIndexStructure(Base(), day)) << day;
    EXPECT_EQ(log.Take(), QStringList{"RebuildDone"}) << day;
  }
  EXPECT_TRUE(control.CheckIndexStructure(QString::fromStdString(box / "missing"), "20240315"));
  EXPECT_EQ(log.Take(), QStringList{"RebuildDone"});
}

TEST_F(ControlRebuildTest, ADestroyedControlDropsItsQueuedLines) {
  auto doomed = std::make_unique<PlaybackControl>(nullptr, clock);
  int lines = 0;
  QObject::connect(doomed.get(), &PlaybackControl::RebuildNotify, [&] { ++lines; });
  EXPECT_FALSE(doomed->CheckIndexStructure(Base(), "20240315"));
  doomed.reset();  // joins the worker; its posted lines go with the control
  // Anything still queued would be delivered here, so a count of zero shows that no line outlived
  // the control.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(lines, 0);
}

}  // namespace
}  // namespace vorlane
