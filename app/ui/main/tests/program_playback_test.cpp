// The playback window in the running program: "&Playback" opens it on today's stills, stills the
// engine saves reach its control, and its place goes into the settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdlib>

#include "app/common/message_box.h"
#include "app/settings/settings.h"
#include "app/ui/main/main_window.h"
#include "app/ui/main/program.h"
#include "app/ui/playback/playback_window.h"
#include "playback/widget/playback_control.h"

namespace vorlane::testing {
namespace {

// Runs the program in this process with a temporary home. The fake message service is a fixture
// member, so it outlives the Program that a test creates in its body.
class ProgramPlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    ::setenv("VORLANE_HOME", (home_.path().toStdString() + "/").c_str(), 1);
  }
  void TearDown() override { ::unsetenv("VORLANE_HOME"); }

  static int PlaybackWindowsOpen() {
    int count = 0;
    // Qt also lists hidden top-level widgets, so only visible playback windows are counted.
    for (QWidget* window : QApplication::topLevelWidgets())
      if (qobject_cast<PlaybackWindow*>(window) && window->isVisible()) ++count;
    return count;
  }
  // Saves a still of the engine's current frame; its name without the day folder.
  static std::string SaveStill(Engine& engine) {
    engine.Context().Stills.SaveMotionImage(true);
    const FIFO& recent = engine.Context().Stills.RecentImages();
    // The newest still is the last entry. Its name has the form "day/one.jpg": the slash is at 3,
    // so the part from 4 on, "one.jpg", is returned. Without a slash, npos + 1 wraps to 0 and the
    // whole name comes back.
    const std::string name = recent.Item(recent.Count() - 1);
    return name.substr(name.find('/') + 1);
  }

  QTemporaryDir home_;
  FakeMessageService boxes;
  ScopedMessageService scoped{boxes};
};

TEST_F(ProgramPlaybackTest, PlaybackOpensOneWindowOnTodaysStillsAndFollowsTheEngine) {
  Program program({"/q"});
  ASSERT_FALSE(program.Start().has_value());
  Engine& engine = program.MonitoringEngine();
  // The engine has no camera picture here, so a blank frame is made for the stills to be saved
  // from.
  ASSERT_TRUE(engine.Context().CurrentFrameDIB.Create(64, 48));
  const std::string first = SaveStill(engine);

  program.MainWindow().SettingBtn(7)->click();  // "&Playback"
  program.MainWindow().SettingBtn(7)->click();
  EXPECT_EQ(PlaybackWindowsOpen(), 1);
  PlaybackWindow* window = program.PlaybackWindows().Window();
  ASSERT_NE(window, nullptr);
  PlaybackControl& control = window->Playback();
  EXPECT_TRUE(control.GetOtherFrame(0).endsWith(QString::fromStdString(first)));

  const std::string second = SaveStill(engine);
  // Frames count from 0, so 1 is the still saved while the window was already open.
  control.GotoFrame(1);
  EXPECT_TRUE(control.GetOtherFrame(0).endsWith(QString::fromStdString(second)))
      << control.GetOtherFrame(0).toStdString();

  Settings& settings = program.AppSettings();
  window->setGeometry(QRect(QPoint(30, 20), window->size()));  // the inner area
  control.SetSpeed(2);
  control.SetLoopImages(7);
  // Nothing has handed the new values to the settings yet; Save collects them from the open
  // window. Positions are stored at 15 units per pixel: 30 gives 450 and 20 gives 300.
  settings.Save();
  EXPECT_EQ(settings.PlaybackWinX, 450);
  EXPECT_EQ(settings.PlaybackWinY, 300);
  EXPECT_EQ(settings.PlaybackSpeed, 2);
  EXPECT_EQ(settings.PlaybackRepeatLast, 7);

  window->setGeometry(QRect(QPoint(60, 40), window->size()));
  // Closing stores the place too, without a Save: 60 * 15 = 900 and 40 * 15 = 600.
  window->close();
  EXPECT_EQ(settings.PlaybackWinX, 900);
  EXPECT_EQ(settings.PlaybackWinY, 600);

  program.MainWindow().SettingBtn(7)->click();  // opens again, where it was left
  EXPECT_EQ(PlaybackWindowsOpen(), 1);
  ASSERT_NE(program.PlaybackWindows().Window(), window);
  // The new window converts the stored place back: 900 / 15 = 60 and 600 / 15 = 40.
  EXPECT_EQ(program.PlaybackWindows().Window()->geometry().topLeft(), QPoint(60, 40));
}

}  // namespace
}  // namespace vorlane::testing
