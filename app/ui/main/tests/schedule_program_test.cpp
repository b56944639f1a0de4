// The Scheduling page opened from the main window of the real program, in a temporary home.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

#include "app/common/message_box.h"
#include "app/ui/main/main_window.h"
#include "app/ui/main/program.h"
#include "app/ui/pages/schedule_page.h"
#include "app/ui/pages/scheduler.h"
#include "app/ui/pages/settings_form.h"
#include "app/ui/pages/settings_pages.h"

namespace vorlane::testing {
namespace {

// Drives the page through the widgets a user would touch, then reads the result from the program's
// own settings, so the path from the grid through the OK button is covered.
TEST(ScheduleProgramTest, TheSchedulingButtonOpensThePageAndOKStoresTheWeek) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  ::setenv("VORLANE_HOME", (home.path() + "/").toUtf8().constData(), 1);
  FakeMessageService boxes;
  ScopedMessageService scopedBoxes(boxes);
  {
    // The inner block destroys the program before VORLANE_HOME is unset. The message fakes are
    // declared outside it and so outlive the program.
    Program program({"/q", "/n"});
    ASSERT_FALSE(program.Start().has_value());
    program.MainWindow().SettingBtn_Click(4);
    auto* form = dynamic_cast<SettingsForm*>(OpenSettingsPage("SchedSet"));
    ASSERT_NE(form, nullptr);
    auto* page = dynamic_cast<SchedSet*>(form->Page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(form->TitleLabel()->text(), "Scheduling");
    page->EnabledBox()->click();
    Scheduler* grid = page->Grid();
    // Column 1 + 9 is the hour starting at 09:00, because the hour columns begin at 1.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellCentre(2, 1 + 9));  // Monday 09:00
    form->OKButton()->click();
    const Settings& settings = program.AppSettings();
    EXPECT_TRUE(settings.ScheduleEnabled);
    // Each hour takes 16 hex digits, so hour 9 starts at digit 144 and a whole day has 24 * 16 =
    // 384. The clicked hour reads as 60 set bits followed by four clear ones.
    EXPECT_EQ(settings.ScheduleDay2.substr(9 * 16, 16), "FFFFFFFFFFFFFFF0");
    EXPECT_EQ(settings.ScheduleDay2.size(), 384u);
    program.MainWindow().close();
  }
  ::unsetenv("VORLANE_HOME");
}

}  // namespace
}  // namespace vorlane::testing
