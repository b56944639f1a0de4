/*
 * Exercises the main window through the ways a user or the system reaches it: its buttons,
 * shortcut keys, closing, a shutdown signal and the tray. Each test prepares settings, engine
 * state and fakes, triggers one of these, and checks the widgets together with what the fakes
 * recorded. Time never has to pass for the shutdown, since its timer is fired by hand. Engine
 * state is often written directly, so UpdateButtons or UpdateTitle has to be called before the
 * widgets are compared.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "app/ui/kit/keyboard_hook.h"
#include "app/ui/main/tests/main_window_fixture.h"
#include "platform/core/application_title.h"
#include "platform/ini/userstore.h"

namespace vorlane::testing {
namespace {

// Collects the addresses the desktop is asked to open.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  // The handler is registered for the whole process and for "http" only. Qt finds the slot by its
  // name, so Open must stay a slot of a Q_OBJECT class and keep the spelling used here.
  UrlCatcher() { QDesktopServices::setUrlHandler("http", this, "Open"); }
  // Ends the registration, so that http addresses opened after this object is gone are not
  // directed to it.
  ~UrlCatcher() override { QDesktopServices::unsetUrlHandler("http"); }
  std::vector<std::string> opened;

 public slots:
  void Open(const QUrl& url) { opened.push_back(url.toString().toStdString()); }
};

using MainWindowTest = MainWindowFixture;

TEST_F(MainWindowTest, ControlsCarryTheirNamesCaptionsAndTips) {
  EXPECT_EQ(main_->objectName(), "Main");
  EXPECT_EQ(main_->MonitorButton()->text(), "&Start monitoring");
  EXPECT_EQ(main_->ShowStream()->text(), "Show strea&ms");
  EXPECT_EQ(main_->ShowStream()->toolTip(), "Allows you to show/hide the Video windows");
  EXPECT_EQ(main_->SettingBtn(0)->text(), "S&ettings");
  EXPECT_EQ(main_->SettingBtn(8)->toolTip(), "Open the web interface of Vorlane");
  EXPECT_EQ(main_->SettingBtn(10)->text(), "S&upport");
  EXPECT_EQ(main_->CamShape(21)->objectName(), "CamShape21");
  EXPECT_NE(main_->CamShape(0)->styleSheet().indexOf("#c0ffc0"), -1);
  // Colours are given with red in the lowest byte and written to the style sheet with red first:
  // 0x0000FF becomes #ff0000 for the border, and 0xFF0000 becomes #0000ff for the fill.
  main_->SetCamShape(3, 0x0000FF, 0xFF0000);  // red border, blue fill
  EXPECT_NE(main_->CamShape(3)->styleSheet().indexOf("#0000ff;"), -1);
  EXPECT_NE(main_->CamShape(3)->styleSheet().indexOf("solid #ff0000"), -1);
  EXPECT_EQ(main_->PopupItem(0)->text(), "&Start Monitoring");
  EXPECT_TRUE(main_->PopupItem(1)->isSeparator());
  EXPECT_EQ(main_->Popup()->defaultAction(), main_->PopupItem(2));
  EXPECT_EQ(main_->PopupItem(3)->text(), "E&xit");
  // Equal minimum and maximum sizes mean that the window can't be resized.
  EXPECT_EQ(main_->minimumSize(), main_->maximumSize());
  EXPECT_FALSE(main_->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(main_->ShutDownTimer().Enabled());
  EXPECT_EQ(main_->ShutDownTimer().Interval(), std::chrono::milliseconds(1000));
}

TEST_F(MainWindowTest, TitleGoesToCaptionTrayTipAndApplicationTitle) {
  main_->UpdateTitle();
  EXPECT_EQ(main_->windowTitle(), "Vorlane - Profile: Home - Stopped");
  EXPECT_EQ(tray_.ToolTipText(), "Vorlane - Profile: Home - Stopped");
  EXPECT_EQ(ApplicationTitle(), "Vorlane - Home");
  // Not the toolkit's display name, which a window system appends to every window's title.
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());

  engine_->State().DeviceConnected = true;
  engine_->SetMonitoring(true);
  // Only the motion counter is raised, so the title below counts 1 motion, while emails and
  // uploads stay at 0.
  engine_->State().MotionCount = 1;
  main_->UpdateTitle();
  EXPECT_EQ(main_->windowTitle(), "Vorlane - Profile: Home - Monitoring: 1 Motion 0 Emails 0 Uploads");
  EXPECT_EQ(main_->MonitorButton()->text(), "&Stop monitoring");
  EXPECT_EQ(main_->PopupItem(0)->text(), "&Stop monitoring");
}

TEST_F(MainWindowTest, ButtonsFollowModeAndConnection) {
  // No device is connected in this half, and the detection mode is the fixture's 2. The snapshot
  // button must be usable all the same.
  settings_.ConnectConsoleEnabled = true;
  settings_.DetectionSaveImages = true;
  main_->UpdateButtons();
  EXPECT_FALSE(main_->MonitorButton()->isEnabled());
  EXPECT_FALSE(main_->SettingBtn(1)->isEnabled());
  EXPECT_FALSE(main_->SettingBtn(7)->isEnabled());
  EXPECT_TRUE(video_.Button("snapshot").enabled);

  engine_->State().DeviceConnected = true;
  settings_.ConnectConsoleEnabled = false;
  // With mode 0 the device is connected, yet button 7 and the audio and masks buttons stay
  // disabled: a connection alone doesn't enable them.
  settings_.DetectionMode = 0;
  main_->UpdateButtons();
  EXPECT_TRUE(main_->MonitorButton()->isEnabled());
  EXPECT_TRUE(main_->SettingBtn(1)->isEnabled());
  EXPECT_FALSE(main_->SettingBtn(7)->isEnabled());
  EXPECT_FALSE(video_.Button("audio").enabled);
  EXPECT_FALSE(video_.Button("masks").enabled);
}

TEST_F(MainWindowTest, ShortcutKeysWorkTheMonitorButtonAndShowStreams) {
  KeyboardShortcuts keys(nullptr, main_.get(), {});
  main_->UpdateButtons();
  ASSERT_FALSE(main_->MonitorButton()->isEnabled());
  // The shortcut respects the button: while that is disabled, the key must not start monitoring.
  keys.HandleShortcutKey(83, 2);
  EXPECT_FALSE(engine_->State().Monitoring);

  engine_->State().DeviceConnected = true;
  main_->UpdateButtons();
  // The shift value has to match exactly. Key 83 with 3 does nothing, and the same key with 2
  // starts monitoring.
  keys.HandleShortcutKey(83, 3);
  EXPECT_FALSE(engine_->State().Monitoring);
  keys.HandleShortcutKey(83, 2);
  EXPECT_TRUE(engine_->State().Monitoring);

  const bool shown = main_->ShowStreamChecked();
  keys.HandleShortcutKey(77, 2);
  EXPECT_EQ(main_->ShowStreamChecked(), !shown);
  // The video windows show only if the box is checked and the main window isn't minimised, so both
  // go into the expected value.
  EXPECT_EQ(video_.Visible(), !shown && !main_->IsMinimised());
}

TEST_F(MainWindowTest, CtrlMOnTheWindowTogglesShowStreamsThroughTheKeyboardHook) {
  KeyboardShortcuts keys(nullptr, main_.get(), {});
  KeyboardHook hook([&](int16_t key, int16_t shift) { keys.HandlePTZKey(key, shift); },
                    [&](int16_t key, int16_t shift) { keys.HandleShortcutKey(key, shift); });
  hook.Install();
  main_->show();
  // The key presses are sent to the native window, so it has to be on screen before windowHandle()
  // is used.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
  const bool shown = main_->ShowStreamChecked();
  QTest::keyClick(main_->windowHandle(), Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(main_->ShowStreamChecked(), !shown);
  QTest::keyClick(main_->windowHandle(), Qt::Key_M, Qt::NoModifier);  // without Ctrl: nothing
  EXPECT_EQ(main_->ShowStreamChecked(), !shown);
  hook.Remove();
  // The same key press that toggled the box earlier now changes nothing, which shows that the
  // hook, and no shortcut of the window itself, did the work.
  QTest::keyClick(main_->windowHandle(), Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(main_->ShowStreamChecked(), !shown);
}

TEST_F(MainWindowTest, WebViewOpensTheServerAddress) {
  struct Case {
    const char* address;
    int32_t port;
    const char* url;
  };
  UrlCatcher catcher;
  settings_.ServerHTTPEnabled = true;
  // The wildcard address is one to listen on, not to browse to, so the loopback address takes its
  // place. Port 80 is the default for http and is left out of the URL, while 81 and 8080 are kept.
  for (const Case& c : {Case{"0.0.0.0", 8080, "http://127.0.0.1:8080/"}, Case{"", 80, "http://127.0.0.1/"},
                        Case{"192.168.1.20", 81, "http://192.168.1.20:81/"},
                        Case{"cam.example", 80, "http://cam.example/"}}) {
    settings_.ServerHTTPAddress = c.address;
    settings_.ServerHTTPPort = c.port;
    catcher.opened.clear();
    main_->SettingBtn_Click(8);
    EXPECT_EQ(catcher.opened, std::vector<std::string>{c.url}) << c.address;
  }
  // An address that is no host opens nothing, with a log line.
  catcher.opened.clear();
  // A slash, a space or an @ would change what the URL means, or break it, if the text were pasted
  // in as the host. The catcher isn't cleared between these, so the check below covers all three.
  for (const char* bad : {"evil.example/x?y", "a b", "host@other"}) {
    settings_.ServerHTTPAddress = bad;
    main_->SettingBtn_Click(8);
  }
  EXPECT_TRUE(catcher.opened.empty());
  EXPECT_NE(TodaysLog().find("is no valid server address"), std::string::npos);
}

TEST_F(MainWindowTest, DisabledWebViewAsksAndUndoesAFailedStart) {
  UrlCatcher catcher;
  settings_.ServerHTTPEnabled = false;
  settings_.ServerHTTPPort = 80;
  // The answer is queued before the click, because the question is asked and answered within it.
  boxes_.QueueAnswer(msgbox::kYes);
  main_->SettingBtn_Click(8);
  // The first box asks, and the second reports that the server didn't start. The setting must then
  // be off again, as it was before the click.
  ASSERT_EQ(boxes_.Requests().size(), 2u);
  EXPECT_EQ(boxes_.Requests()[0].prompt, "The Web view is currently disabled. Do you want to enable it now?");
  EXPECT_EQ(boxes_.Requests()[0].style, msgbox::kYesNo | msgbox::kQuestion);
  EXPECT_EQ(boxes_.Requests()[1].prompt,
            "There was an error starting the HTTP server. Check the logs for an error message.");
  EXPECT_EQ(boxes_.Requests()[1].style, msgbox::kOKOnly);
  EXPECT_FALSE(settings_.ServerHTTPEnabled);
  EXPECT_TRUE(catcher.opened.empty());

  // With a server that starts, one click enables the setting and also opens the page.
  web_.startResult = true;
  boxes_.QueueAnswer(msgbox::kYes);
  main_->SettingBtn_Click(8);
  EXPECT_TRUE(settings_.ServerHTTPEnabled);
  EXPECT_EQ(catcher.opened, std::vector<std::string>{"http://127.0.0.1/"});
}

TEST_F(MainWindowTest, SettingsButtonsOpenTheirWindows) {
  main_->SettingBtn_Click(0);
  // Button 0 leads to the wizard until this value is set, and then straight to GlobalSet. The
  // first click alone doesn't set it, or this write would not be needed.
  RegistryWriteValue(kHKeyCurrentUser, kVorlaneKeyPath, "SkipWizard", "1");
  main_->SettingBtn_Click(0);
  RegistryDeleteValue(kHKeyCurrentUser, kVorlaneKeyPath, "SkipWizard");
  main_->SettingBtn_Click(1);
  main_->SettingBtn_Click(7);
  main_->SettingBtn_Click(10);
  EXPECT_EQ(tools_.calls, (std::vector<std::string>{"Wizard", "GlobalSet", "AlertSet", "Playback", "Help"}));
}

TEST_F(MainWindowTest, LoggingButtonOpensOneLogWindow) {
  // Counts visible windows only, so one that is closed but not yet destroyed doesn't count.
  auto logWindows = [] {
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->objectName() == "Log" && window->isVisible()) ++count;
    return count;
  };
  main_->SettingBtn_Click(9);
  main_->SettingBtn_Click(9);
  EXPECT_EQ(logWindows(), 1);
  QWidget* log = main_->findChild<QWidget*>("Log");
  ASSERT_NE(log, nullptr);
  log->close();
  // No event loop runs in this test, so a deletion that close() has put off is carried out here.
  // The next click then has to cope with a log window that is really gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(logWindows(), 0);
  main_->SettingBtn_Click(9);
  EXPECT_EQ(logWindows(), 1);
}

TEST_F(MainWindowTest, BusyShutdownHidesAndEndsOnTheFirstTickAfterTheJobs) {
  settings_.SecurityAskShutDown = true;
  tools_.passwordAnswers = {true};
  // One unfinished job is enough to hold up the end of the program.
  engine_->State().BusyCount = 1;
  detect_->SetEnabled(true);
  main_->show();
  video_.SetVisible(true);

  // close() returns false because the window may not end yet, but the shutdown has begun: the
  // windows are hidden, detection is stopped, the profile is saved and the web server is told to
  // stop. From here the shutdown timer checks whether the jobs are done.
  EXPECT_FALSE(main_->close());
  EXPECT_FALSE(main_->isVisible());
  EXPECT_FALSE(video_.Visible());
  EXPECT_TRUE(shutDown_->Enabled());
  EXPECT_FALSE(detect_->Enabled());
  EXPECT_EQ(saves_, 1);
  EXPECT_EQ(web_.calls, std::vector<std::string>{"stop"});

  shutDown_->Fire();  // still busy
  EXPECT_FALSE(main_->Closed());
  engine_->State().BusyCount = 0;
  shutDown_->Fire();
  EXPECT_TRUE(main_->Closed());
  EXPECT_EQ(endedStatus_, 0);
  // The password was asked for and the profile saved once, at the start; the timer ticks repeat
  // neither.
  EXPECT_EQ(tools_.prompts, std::vector<std::string>{Main::kShutDownPrompt});
  EXPECT_EQ(saves_, 1);
  EXPECT_FALSE(video_.Loaded());
  EXPECT_NE(TodaysLog().find("Vorlane closing"), std::string::npos);
}

TEST_F(MainWindowTest, PasswordGuardsTheClose) {
  settings_.SecurityAskShutDown = true;
  // While another prompt is open, the close is refused without asking for a password.
  tools_.promptOpen = true;  // a restore prompt is open
  EXPECT_FALSE(main_->close());
  EXPECT_TRUE(tools_.prompts.empty());
  tools_.promptOpen = false;
  tools_.passwordAnswers = {false};
  EXPECT_FALSE(main_->close());
  EXPECT_EQ(tools_.prompts.size(), 1u);
  // A wrong password must leave no trace: nothing is saved, and the end status keeps its initial
  // -1.
  EXPECT_EQ(saves_, 0);
  EXPECT_FALSE(main_->Closed());
  EXPECT_EQ(endedStatus_, -1);
}

TEST_F(MainWindowTest, SignalShutdownSkipsThePromptAndRepeatsNothing) {
  settings_.SecurityAskShutDown = true;
  // A working capture holds up the shutdown just as a busy job does, which keeps the program in
  // the waiting state for the second signal.
  capture_.working = true;
  main_->RequestShutdownFromSignal();
  EXPECT_TRUE(tools_.prompts.empty());
  EXPECT_TRUE(shutDown_->Enabled());
  main_->RequestShutdownFromSignal();
  EXPECT_EQ(saves_, 1);
  capture_.working = false;
  shutDown_->Fire();
  EXPECT_TRUE(main_->Closed());
  EXPECT_EQ(endedStatus_, 0);
  // A signal after the end must not save again either, so the count stays at 1 through all three
  // requests.
  main_->RequestShutdownFromSignal();
  EXPECT_EQ(saves_, 1);
}

TEST_F(MainWindowTest, TrayOnlyWhenTheDesktopHasOne) {
  settings_.MainSystemTray = true;
  trayAvailable_ = false;
  main_->show();
  main_->Minimise();
  // The window's reaction to a state change may wait in the event queue, so pending events are
  // handled before anything is checked.
  QCoreApplication::processEvents();
  EXPECT_FALSE(tray_.shown);
  EXPECT_TRUE(main_->isVisible());
  EXPECT_TRUE(main_->IsMinimised());

  // Restores the window first, so that the next Minimise is a real change of state. The tray
  // becomes available only now, so the window must ask again instead of keeping an earlier answer.
  main_->BringToFront();
  trayAvailable_ = true;
  main_->Minimise();
  QCoreApplication::processEvents();
  EXPECT_TRUE(tray_.shown);
  EXPECT_FALSE(main_->isVisible());
  main_->SysTray_DblClick();
  QCoreApplication::processEvents();
  EXPECT_TRUE(main_->isVisible());
  EXPECT_FALSE(tray_.shown);
}

}  // namespace
}  // namespace vorlane::testing

#include "main_window_test.moc"
