// The video page on a recording capture fake: the stored source, picks, failed connects, dialog
// jobs that wait for a frame fetch, the flip and the wizard.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include "app/common/message_box.h"
#include "app/engine/tests/engine_fakes.h"
#include "app/engine/tests/fake_tool_windows.h"
#include "app/engine/tests/stand_in_video_windows.h"
#include "app/settings/settings.h"
#include "app/ui/pages/tests/page_fakes.h"
#include "app/ui/pages/tests/page_round_trip.h"
#include "app/ui/pages/video_page.h"
#include "capture/capture_types.h"

namespace vorlane::testing {
namespace {

class VideoSetTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, not in the order written here, so messages_
  // has to stay declared above boxes_ and calls_ above engine_ and main_, which take them by
  // reference.
  VideoSetTest() : boxes_(messages_), engine_(calls_), main_(calls_) {
    // Each entry is a display name followed by the id that ends up in Driver. The third uses one
    // text for both.
    capture_.drivers = {{"Camera A", "usb-a"}, {"Camera B", "usb-b"}, {"Network device", "Network device"}};
    settings_.DriverParameters = "URL=http://example/cam.jpg";
  }

  // The page gets pointers to the fixture's own members, so a test reads what the page wrote
  // straight from settings_ or engine_, and a page must not outlive the fixture.
  PageServices Services() {
    return PageServices{.settings = &settings_, .main = &main_, .engine = &engine_, .capture = &capture_,
                        .video = &video_, .tools = &tools_};
  }

  // Wires the page's events into the call log.
  void Watch(VideoSet& page) {
    // The page's events land in the same log as the engine's calls, which lets a test compare the
    // order between the two.
    page.SetState = [this](const std::string& item, bool state) {
      calls_.push_back("SetState(" + item + "," + (state ? "True" : "False") + ")");
    };
    page.Unload = [this] { calls_.push_back("Unload"); };
  }

  Settings settings_;
  FakeMessageService messages_;
  ScopedMessageService boxes_;
  CallLog calls_;
  RecordingPageEngine engine_;
  FakeFrameCapture capture_;
  FakeMainWindow main_;
  StandInVideoWindows video_;
  FakeToolWindows tools_;
};

// The source is stored when it is picked; Save writes the flip.
TEST_F(VideoSetTest, SavesEveryFieldItLoaded) {
  // An id that is in the list passes through Load unchanged. An empty Driver would be rewritten to
  // "usb-a" on the way.
  settings_.Driver = "usb-b";
  ExpectEveryFieldComesBack(settings_, {{"DeviceFlip", int64_t{2}}},
                            [&](const std::function<void()>& changeBehindThePage) {
                              VideoSet page(Services());
                              page.Load();
                              // The change has to fall between Load and Save, so that the value
                              // coming back is the one held by the flip list.
                              changeBehindThePage();
                              page.Save();
                            });
  EXPECT_EQ(capture_.flip, 2);
}

TEST_F(VideoSetTest, TheStoredSourceIsSelectedWithoutReconnecting) {
  struct Row {
    std::string stored;
    int selected;
    std::string driverAfter;
  };
  // Row "1" is read as index 1 and rewritten to that entry's id. "gone" is no number, so it stays
  // as an id that matches no entry.
  const Row rows[] = {
      {"1", 1, "usb-b"},   // an old profile's source number
      {"", 0, "usb-a"},    // none chosen
      {"usb-b", 1, "usb-b"},
      {"7", -1, "7"},      // a number beyond the list: kept, nothing selected
      {"gone", -1, "gone"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("Driver '" + row.stored + "'");
    settings_.Driver = row.stored;
    VideoSet page(Services());
    page.Load();
    EXPECT_EQ(page.DriverList()->count(), 3);
    EXPECT_EQ(page.DriverList()->currentIndex(), row.selected);
    EXPECT_EQ(settings_.Driver, row.driverAfter);
    // Load writes the id to Driver before it calls PickSource, which then sees no difference and
    // makes no connection.
    EXPECT_TRUE(capture_.connectCalls.empty());
  }
}

TEST_F(VideoSetTest, PickingAnotherSourceConnectsItWithMonitoringPaused) {
  settings_.Driver = "usb-a";
  engine_.State().Monitoring = true;
  engine_.State().DeviceConnected = true;
  VideoSet page(Services());
  page.Load();
  Watch(page);
  // Load has already run PickSource, which pauses and resumes the engine, so those calls are
  // dropped here.
  calls_.clear();

  // Picking the same source still pauses and resumes monitoring. Just the connection is left out,
  // hence the second clear below.
  page.PickSource(0);  // the selected one again
  EXPECT_TRUE(capture_.connectCalls.empty());

  calls_.clear();
  page.PickSource(1);
  EXPECT_EQ(capture_.connectCalls, std::vector<std::string>{"usb-b|URL=http://example/cam.jpg"});
  EXPECT_EQ(settings_.Driver, "usb-b");
  // Monitoring is paused, so two frames are fetched for the motion window.
  EXPECT_EQ(calls_, (CallLog{"SetMonitoring(false)", "SetState(form,False)", "GrabFrame", "GrabFrame",
                             "EnsureMotionBuffers", "SetState(form,True)", "SetMonitoring(true)"}));
  EXPECT_EQ(engine_.State().FramesToSkip, 1);
  EXPECT_TRUE(engine_.State().Monitoring);
  // The page is never shown, so isVisible would be false for both buttons. isVisibleTo asks
  // whether they would show along with the page.
  EXPECT_TRUE(page.SourceButton()->isVisibleTo(&page));
  EXPECT_FALSE(page.ReconnectButton()->isVisibleTo(&page));
}

TEST_F(VideoSetTest, AFailedConnectShowsTheErrorAndPutsReconnectInPlace) {
  settings_.Driver = "usb-a";
  engine_.State().DeviceConnected = true;
  VideoSet page(Services());
  page.Load();
  // The pick below gets a refusal. The later click on Reconnect finds the fake connecting again.
  capture_.connects = {false};
  calls_.clear();
  page.PickSource(2);
  ASSERT_EQ(messages_.Requests().size(), 1u);
  EXPECT_EQ(messages_.Requests()[0].prompt, "Error loading video source driver.\n\nDevice gone");
  // Driver is written before the connection is tried, so a failed source remains the chosen one
  // and Reconnect tries that same source.
  EXPECT_EQ(settings_.Driver, "Network device");
  EXPECT_FALSE(engine_.State().DeviceConnected);
  EXPECT_FALSE(page.SourceButton()->isVisibleTo(&page));
  EXPECT_FALSE(page.FormatButton()->isVisibleTo(&page));
  EXPECT_TRUE(page.ReconnectButton()->isVisibleTo(&page));
  EXPECT_TRUE(page.ReconnectButton()->isEnabled());
  // Not monitoring: two frames are fetched for the motion window.
  EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "GrabFrame"), 2);

  page.ReconnectButton()->click();
  // One call from the failed pick and one from the click.
  EXPECT_EQ(capture_.connectCalls.size(), 2u);
  EXPECT_TRUE(engine_.State().DeviceConnected);
  EXPECT_TRUE(page.SourceButton()->isVisibleTo(&page));
}

TEST_F(VideoSetTest, ButtonsFollowTheSourcesDialogs) {
  settings_.Driver = "usb-a";
  engine_.State().DeviceConnected = true;
  // DialogFilter without DialogSource is enough to enable the source button, while the format
  // button needs DialogPin and stays disabled.
  capture_.dialogs = {DialogFilter, DialogFrameRate};
  VideoSet page(Services());
  page.Load();
  EXPECT_TRUE(page.SourceButton()->isEnabled());
  EXPECT_FALSE(page.FormatButton()->isEnabled());
  EXPECT_TRUE(page.FramerateButton()->isEnabled());
  EXPECT_FALSE(page.TunerButton()->isEnabled());
  EXPECT_FALSE(page.CrossbarButton()->isEnabled());
}

TEST_F(VideoSetTest, ADialogWaitsUntilTheFrameFetchIsOver) {
  settings_.Driver = "usb-a";
  engine_.State().DeviceConnected = true;
  engine_.State().Monitoring = true;
  capture_.dialogs = {DialogPin};
  capture_.parameters = "Stream=320x240";
  VideoSet page(Services());
  page.Load();
  Watch(page);
  calls_.clear();
  // While Working() answers true the job queues itself again, so this count has to run down to 0
  // before the dialog may appear.
  capture_.workingPolls = 3;
  page.FormatButton()->click();
  EXPECT_TRUE(capture_.shownDialogs.empty());  // the click only queues the job
  EXPECT_EQ(calls_, (CallLog{"SetState(form,False)", "SetMonitoring(false)"}));

  QEventLoop loop;
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  // This replaces the handler set by Watch. Enabling the form is the last step of the job, so it
  // marks the moment to leave the loop.
  page.SetState = [&](const std::string& item, bool state) {
    calls_.push_back("SetState(" + item + "," + (state ? "True" : "False") + ")");
    if (state) loop.quit();
  };
  // If the job never finishes, the loop ends after ten seconds and the expectations below fail
  // instead of the test hanging.
  limit.start(10000);
  loop.exec();
  EXPECT_EQ(capture_.shownDialogs, std::vector<int32_t>{DialogPin});
  EXPECT_EQ(capture_.workingPolls, 0);
  // The parameters are read back from the capture control after the dialog, replacing the URL set
  // by the fixture.
  EXPECT_EQ(settings_.DriverParameters, "Stream=320x240");
  EXPECT_TRUE(engine_.State().Monitoring);
  EXPECT_EQ(engine_.State().FramesToSkip, 1);
  EXPECT_EQ(calls_.back(), "SetState(form,True)");
  EXPECT_EQ(page.Async().PendingCount(), 0u);
}

TEST_F(VideoSetTest, CancelKeepsTheSourceButNotTheFlipAndSaveSetsIt) {
  settings_.Driver = "usb-a";
  settings_.DeviceFlip = 0;
  {
    VideoSet page(Services());
    page.Load();
    // The pick reaches settings at once, whereas the flip chosen next stays in the list box until
    // Save.
    page.PickSource(1);
    page.FlipList()->setCurrentIndex(3);
  }  // closed without Save
  EXPECT_EQ(settings_.Driver, "usb-b");
  EXPECT_EQ(settings_.DeviceFlip, 0);
  EXPECT_EQ(capture_.flip, 0);

  VideoSet page(Services());
  page.Load();
  page.FlipList()->setCurrentIndex(2);
  page.Save();
  EXPECT_EQ(settings_.DeviceFlip, 2);
  EXPECT_EQ(capture_.flip, 2);
}

TEST_F(VideoSetTest, WizardRunsTheDeviceWizardThenUnloads) {
  VideoSet page(Services());
  page.Load();
  Watch(page);
  calls_.clear();
  page.WizardButton()->click();
  EXPECT_EQ(tools_.calls, std::vector<std::string>{"DeviceWizard"});
  // The whole log is compared, so the wizard button must neither pause monitoring nor disable the
  // form.
  EXPECT_EQ(calls_, CallLog{"Unload"});
}

}  // namespace
}  // namespace vorlane::testing
