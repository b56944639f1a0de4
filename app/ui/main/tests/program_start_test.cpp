// The program's own start-up, in this process, in a temporary home: what a first start shows, and
// a stop that arrives while its first question is open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <unistd.h>

#include "app/common/daily_log.h"
#include "app/ui/main/profile_load.h"
#include "app/settings/settings.h"
#include "app/ui/main/main_window.h"
#include "app/ui/main/program.h"
#include "app/ui/main/shutdown_signals.h"
#include "app/common/message_box.h"
#include "platform/files/files.h"
#include "platform/time/oledate.h"

namespace vorlane::testing {
namespace {

// The first question runs a modal loop of its own, as a box on screen does, and runs the script
// while it is open; it ends when the box is closed and answers as Escape does. Later questions
// answer at once.
class ScriptedModalQuestion final : public MessageService {
 public:
  explicit ScriptedModalQuestion(std::function<void()> whileOpen) : whileOpen_(std::move(whileOpen)) {}

  int32_t Show(const MessageRequest& request) override {
    prompts.push_back(request.prompt);
    if (prompts.size() == 1) {
      QDialog box;
      QTimer::singleShot(0, &box, whileOpen_);
      box.exec();
    }
    return EscapeAnswer(request.style);
  }

  std::vector<std::string> prompts;

 private:
  std::function<void()> whileOpen_;
};

class ProgramStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    ::setenv("VORLANE_HOME", Home().c_str(), 1);
  }
  void TearDown() override { ::unsetenv("VORLANE_HOME"); }

  std::string Home() const { return home_.path().toStdString() + "/"; }

  std::string Log() const {
    Bytes bytes;
    ReadFileBytes(Home() + LogFileName(OleNow(SystemClock::Instance())), bytes);
    return std::string(bytes.begin(), bytes.end());
  }

  static QWidget* TopLevel(const char* name) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->objectName() == name) return window;
    }
    return nullptr;
  }

  QTemporaryDir home_;
};

TEST_F(ProgramStartTest, StopDuringTheFirstQuestionEndsTheProgramOnceItReturns) {
  std::optional<int> status;
  {
    Program program({"/q"});
    ShutdownSignals stopSignals([&program](int) { program.RequestStop(); });
    ScriptedModalQuestion question([] { ::kill(::getpid(), SIGTERM); });
    ScopedMessageService scoped(question);

    status = program.Start();

    ASSERT_EQ(question.prompts.size(), 1u);
    EXPECT_EQ(question.prompts[0], kNoLocalDevicesQuestion);
    EXPECT_TRUE(program.MainWindow().Closed());
  }
  ASSERT_TRUE(status.has_value()) << "the start-up went on to the event loop";
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(QThread::currentThread()->loopLevel(), 0);
  std::string log = Log();
  EXPECT_NE(log.find("Vorlane closing"), std::string::npos) << log;
  EXPECT_EQ(log.find("Vorlane started"), std::string::npos) << log;
  // The answer No chose the built-in picture; only the shutdown's save stores that.
  Folders folders = Folders::Of(Home());
  Settings saved({.folders = &folders});
  saved.CurrentProfile = "Vorlane";
  saved.ReadProfile();
  EXPECT_EQ(saved.Driver, "Error");
}

TEST_F(ProgramStartTest, ShowStreamsTickedAtTheFirstStartOpensTheLiveWindow) {
  FakeMessageService boxes;
  ScopedMessageService scoped(boxes);
  Program program({"/q"});
  ASSERT_FALSE(program.Start().has_value());
  ASSERT_TRUE(program.AppSettings().MainShowStreams);
  EXPECT_TRUE(program.MainWindow().ShowStream()->isChecked());
  QWidget* live = TopLevel("MonitorWindow");
  ASSERT_NE(live, nullptr);
  EXPECT_TRUE(live->isVisible());
}

}  // namespace
}  // namespace vorlane::testing
