// The program's first start under a display, in this process: where its windows open, and a stop
// (SIGTERM) while any of them is open, which ends the program with status 0 and the profile saved.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>

#include "app/common/daily_log.h"
#include "app/devices/capture_sources.h"
#include "app/settings/settings.h"
#include "app/ui/services/desktop_services.h"
#include "app/ui/main/main_window.h"
#include "app/ui/main/profile_load.h"
#include "app/ui/main/program.h"
#include "app/ui/main/shutdown_signals.h"
#include "app/ui/setup/setup_wizard.h"
#include "capture/parameters.h"
#include "platform/files/files.h"
#include "platform/time/oledate.h"
#include "testpeers/camera_streams.h"
#include "testpeers/scripted_http_server.h"

namespace vorlane::testing {
namespace {

// A 64 x 48 JPEG picture.
std::string Jpeg() {
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(qRgb(40, 90, 160));
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 90);
  return data.toStdString();
}

enum class Act { kYes, kNo, kClose, kStop, kRun };

// Acts on each window as it shows, by its object name (a message box by its text).
class WindowScript final : public QObject {
 public:
  explicit WindowScript(std::map<std::string, Act> acts, std::map<std::string, std::function<void(QWidget&)>> runs = {})
      : acts_(std::move(acts)), runs_(std::move(runs)) {
    qApp->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = qobject_cast<QWidget*>(watched);
    if (event->type() != QEvent::Show || window == nullptr || !window->isWindow()) return false;
    auto* box = qobject_cast<QMessageBox*>(window);
    const std::string key = box != nullptr ? box->text().toStdString() : window->objectName().toStdString();
    auto found = acts_.find(key);
    if (found == acts_.end()) return false;
    const Act act = found->second;
    acts_.erase(found);
    QPointer<QWidget> target = window;
    QTimer::singleShot(0, this, [this, target, act, key] {
      if (!target) return;
      seen.push_back(key);
      auto* messageBox = qobject_cast<QMessageBox*>(target.data());
      switch (act) {
        case Act::kYes: messageBox->button(QMessageBox::Yes)->click(); break;
        case Act::kNo: messageBox->button(QMessageBox::No)->click(); break;
        case Act::kClose: target->close(); break;
        case Act::kStop: ::kill(::getpid(), SIGTERM); break;
        case Act::kRun: runs_.at(key)(*target); break;
      }
    });
    return false;
  }

  std::vector<std::string> seen;

 private:
  std::map<std::string, Act> acts_;
  std::map<std::string, std::function<void(QWidget&)>> runs_;
};

struct StopCase {
  const char* name;
  std::map<std::string, Act> acts;
  // The window the stop comes in, among the acts.
  const char* stoppedIn;
  // The profile is made before the start with these fields set.
  std::function<void(Settings&)> profile;
  // Run once the program runs.
  std::function<void(Program&)> whileRunning;
};

class FirstStartDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(IsHeadlessPlatform()) << "runs under a display (xvfb-run)";
    ASSERT_TRUE(home_.isValid());
    ASSERT_TRUE(config_.isValid());
    ::setenv("VORLANE_HOME", Home().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config_.path().toUtf8().constData(), 1);
    InstallDesktopServices();
  }
  void TearDown() override { ::unsetenv("VORLANE_HOME"); }

  std::string Home() const { return home_.path().toStdString() + "/"; }

  std::string Log() const {
    Bytes bytes;
    ReadFileBytes(Home() + LogFileName(OleNow(SystemClock::Instance())), bytes);
    return std::string(bytes.begin(), bytes.end());
  }

  // Starts the program and runs it until it ends; its exit status. whileRunning runs once the
  // start-up has handed over to the event loop.
  std::optional<int> RunToTheEnd(Program& program, const std::function<void(Program&)>& whileRunning) {
    ShutdownSignals stopSignals([&program](int) { program.RequestStop(); });
    // Only a program that never ends meets this: it fails the test instead of hanging it.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [this] {
      ADD_FAILURE() << "the program did not end; its log:\n" << Log();
      QCoreApplication::exit(99);
    });
    watchdog.start(std::chrono::seconds(60));
    std::optional<int> status = program.Start();
    if (!status) {
      if (whileRunning) QTimer::singleShot(0, &program.MainWindow(), [&program, &whileRunning] { whileRunning(program); });
      status = QApplication::exec();
    }
    return status;
  }

  QTemporaryDir home_;
  QTemporaryDir config_;
};

class FirstStartStopTest : public FirstStartDisplayTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(FirstStartStopTest, EndsWithStatusZeroAndTheProfileSaved) {
  const StopCase& row = GetParam();
  Folders folders = Folders::Of(Home());
  if (row.profile) {
    Settings made({.folders = &folders});
    made.CurrentProfile = "Vorlane";
    made.ReadProfile();
    row.profile(made);
    made.Save();
  }
  WindowScript script(row.acts);
  std::optional<int> status;
  {
    Program program({});
    status = RunToTheEnd(program, row.whileRunning);
    EXPECT_TRUE(program.MainWindow().Closed());
  }
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0);
  ASSERT_FALSE(script.seen.empty());
  EXPECT_EQ(script.seen.back(), row.stoppedIn);
  const std::string log = Log();
  const size_t closing = log.find("Vorlane closing");
  EXPECT_NE(closing, std::string::npos) << log;
  EXPECT_NE(log.rfind("Settings saved", closing), std::string::npos) << log;
  EXPECT_TRUE(FileExists(folders.ProfilesFolder + "Vorlane")) << log;
}

QWidget* TopLevel(const char* name) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == name && window->isVisible()) return window;
  }
  return nullptr;
}

// The set-up wizard comes alone, the tips once it has closed; the live window opens beside the
// main window, not over its buttons.
TEST_F(FirstStartDisplayTest, TheTipsFollowTheWizardAndTheLiveWindowStandsBesideTheMainWindow) {
  WindowScript script({{kNoLocalDevicesQuestion, Act::kNo}});
  Program program({});
  const std::optional<int> status = RunToTheEnd(program, [](Program& running) {
    QWidget* wizard = TopLevel("Wizard");
    EXPECT_NE(wizard, nullptr);
    EXPECT_EQ(TopLevel("Tips"), nullptr);
    QWidget* live = TopLevel("MonitorWindow");
    EXPECT_NE(live, nullptr);
    if (live != nullptr) {
      const QRect main = running.MainWindow().frameGeometry();
      EXPECT_FALSE(live->frameGeometry().intersects(main));
      EXPECT_TRUE(running.MainWindow().screen()->availableGeometry().contains(live->frameGeometry()));
    }
    // Once the wizard has gone, the tips open; then the program is stopped.
    if (wizard != nullptr) {
      QObject::connect(wizard, &QObject::destroyed, [] {
        EXPECT_NE(TopLevel("Tips"), nullptr);
        ::kill(::getpid(), SIGTERM);
      });
    }
    if (wizard != nullptr) wizard->close();
  });
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0);
}

// A first start as a new user makes it: the camera's address typed into the address box, the
// set-up wizard finished for motion detection as "Garden". The next plain start loads that profile
// with its camera and asks nothing.
TEST_F(FirstStartDisplayTest, ARestartShowsTheCameraAndModeTheFirstStartChose) {
  RegisterCaptureSources();
  testpeers::ScriptedHttpServer camera;
  camera.Play("/cam", testpeers::HttpScript()
                          .Send(testpeers::MultipartHead())
                          .Send(testpeers::MultipartOpening())
                          .Send(testpeers::MultipartPart(Jpeg()))
                          .Stall());
  const std::string address = "mjpg://127.0.0.1:" + std::to_string(camera.Port()) + "/cam";
  {
    WindowScript script({{kNoLocalDevicesQuestion, Act::kYes},
                         {"DeviceWizard", Act::kClose},
                         {"URLSet", Act::kRun},
                         {"Wizard", Act::kRun}},
                        {{"URLSet",
                          [&address](QWidget& box) {
                            box.findChild<QLineEdit*>("URLBox")->setText(QString::fromStdString(address));
                            static_cast<QDialog&>(box).accept();
                          }},
                         {"Wizard", [](QWidget& window) {
                            auto& wizard = static_cast<Wizard&>(window);
                            wizard.ModeOption(2)->setChecked(true);
                            wizard.ClickNext();
                            wizard.ClickNext();
                            EXPECT_EQ(wizard.CurrentPanel(), 8);
                            wizard.ProfileBox()->setText("Garden");
                            wizard.ClickNext();
                            ::kill(::getpid(), SIGTERM);
                          }}});
    Program program({});
    const std::optional<int> status = RunToTheEnd(program, {});
    ASSERT_TRUE(status.has_value());
    ASSERT_EQ(*status, 0);
    EXPECT_EQ(script.seen, (std::vector<std::string>{kNoLocalDevicesQuestion, "DeviceWizard", "URLSet", "Wizard"}));
  }
  WindowScript noQuestion({{kNoLocalDevicesQuestion, Act::kStop}});
  Program program({});
  const std::optional<int> status = RunToTheEnd(program, [&address](Program& running) {
    Settings& s = running.AppSettings();
    EXPECT_EQ(s.CurrentProfile, "Garden");
    EXPECT_EQ(s.Driver, "Network device");
    EXPECT_EQ(GetParameter(s.DriverParameters, "URL"), address);
    EXPECT_EQ(s.DetectionMode, 2);
    EXPECT_TRUE(running.MonitoringEngine().State().DeviceConnected);
    EXPECT_EQ(TopLevel("Wizard"), nullptr);
    ::kill(::getpid(), SIGTERM);
  });
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0);
  EXPECT_TRUE(noQuestion.seen.empty());
}

// The restore prompt asks for the password once the minimised main window is restored.
void RestoreMainWindow(Program& program) { program.MainWindow().showNormal(); }

void GuardedAndHidden(Settings& s) {
  s.MainAutoHide = true;
  s.MainSystemTray = false;
  s.SecurityAskSysTrayPopup = true;
  s.SecurityPassword = "secret";
}

INSTANTIATE_TEST_SUITE_P(
    FirstStart, FirstStartStopTest,
    ::testing::Values(
        StopCase{"Question", {{kNoLocalDevicesQuestion, Act::kStop}}, kNoLocalDevicesQuestion, {}, {}},
        StopCase{"DeviceWizard",
                 {{kNoLocalDevicesQuestion, Act::kYes}, {"DeviceWizard", Act::kStop}},
                 "DeviceWizard", {}, {}},
        StopCase{"AddressBox",
                 {{kNoLocalDevicesQuestion, Act::kYes}, {"DeviceWizard", Act::kClose}, {"URLSet", Act::kStop}},
                 "URLSet", {}, {}},
        StopCase{"SetupWizard", {{kNoLocalDevicesQuestion, Act::kNo}, {"Wizard", Act::kStop}}, "Wizard", {}, {}},
        StopCase{"Tips",
                 {{kNoLocalDevicesQuestion, Act::kNo}, {"Wizard", Act::kClose}, {"Tips", Act::kStop}},
                 "Tips", {}, {}},
        StopCase{"PasswordPrompt",
                 {{kNoLocalDevicesQuestion, Act::kNo}, {"PasswordPrompt", Act::kStop}},
                 "PasswordPrompt", GuardedAndHidden, RestoreMainWindow}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorlane::testing
