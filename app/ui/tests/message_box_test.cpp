/*
 * Checks what ShowMessage returns through three interchangeable services: real Qt boxes, a
 * headless one that answers by rule, and a scripted fake. A ScopedMessageService puts the chosen
 * service behind ShowMessage for one test. ShowMessage blocks in the box's own event loop, so a
 * click has to be queued before the call and runs inside it. Styles are sums of a button set, an
 * icon and a default button, for example 292 = 4 (Yes and No) + 32 (question) + 256 (second
 * button).
 */
#include "app/common/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/ui/services/qt_message_service.h"
#include "platform/core/application_title.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {

using namespace std::chrono_literals;

// Null when no modal widget is open or when it is not a QMessageBox, since qobject_cast checks the
// type.
QMessageBox* ActiveBox() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

// Clicks a button of the box that is open when the event loop next runs.
void ClickLater(QMessageBox::StandardButton which, QString* seenTitle = nullptr, bool* hadTimer = nullptr) {
  // The lambda copies the pointers, not the caller's variables, so those must live until
  // ShowMessage returns.
  QTimer::singleShot(0, [=] {
    QMessageBox* box = ActiveBox();
    ASSERT_NE(box, nullptr);
    if (seenTitle) *seenTitle = box->windowTitle();
    if (hadTimer) *hadTimer = box->findChild<QTimer*>(QtMessageService::kTimeOutTimerName) != nullptr;
    box->button(which)->click();
  });
}

class QtMessageServiceTest : public ::testing::Test {
 protected:
  // scoped_ is declared after service_, so it takes a finished service and lets go of it first.
  // With a second cut to 1 ms, a time-out of 30 takes about 30 ms.
  QtMessageServiceTest() : scoped_(service_) { service_.SetSecondLength(1ms); }
  QtMessageService service_;
  ScopedMessageService scoped_;
};

TEST_F(QtMessageServiceTest, ErrorBoxLeftAloneTimesOutWithCancel) {
  // The box has only an OK button (16 is just the icon), yet a time-out without a given answer
  // returns Cancel.
  EXPECT_EQ(ShowMessage("Disk full", 16, "", 5), msgbox::kCancel);
  EXPECT_EQ(ActiveBox(), nullptr);
}

TEST_F(QtMessageServiceTest, YesNoCancelGivesTheAnswerOnTimeOutOrTheUsersAnswer) {
  EXPECT_EQ(ShowMessage("Save?", 19, "Question", 30, msgbox::kNo), msgbox::kNo);

  // Seconds long enough that the click always comes first.
  service_.SetSecondLength(1h);
  // Starts at the opposite of the expected value, so the check below also proves that the queued
  // click ran.
  bool hadTimer = false;
  ClickLater(QMessageBox::Yes, nullptr, &hadTimer);
  EXPECT_EQ(ShowMessage("Save?", 19, "Question", 30, msgbox::kNo), msgbox::kYes);
  EXPECT_TRUE(hadTimer);
  // The box and its timer are gone with the answer.
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<QMessageBox*>(w), nullptr);
}

TEST_F(QtMessageServiceTest, NoTimeOutStartsNoTimerAndNoTitleGivesTheApplicationTitle) {
  QString title;
  bool hadTimer = true;
  SetApplicationTitle("Vorlane - Cam1");
  ClickLater(QMessageBox::Ok, &title, &hadTimer);
  EXPECT_EQ(ShowMessage("Done", 64), msgbox::kOK);
  EXPECT_FALSE(hadTimer);
  EXPECT_EQ(title, "Vorlane - Cam1");
  SetApplicationTitle("");

  ClickLater(QMessageBox::Ok, &title);
  ShowMessage("Done", 0, "Own caption");
  EXPECT_EQ(title, "Own caption");
}

TEST_F(QtMessageServiceTest, ButtonsIconAndDefaultFollowTheStyle) {
  struct Case {
    int32_t style;
    std::vector<QMessageBox::StandardButton> buttons;
    QMessageBox::StandardButton defaultButton;
    QMessageBox::Icon icon;
  };
  // The default button counts in the order of the set: 256 is the second, 512 the third. 3 + 768
  // asks for a fourth button among three and falls back to the first, Yes.
  const std::vector<Case> cases = {
      {0, {QMessageBox::Ok}, QMessageBox::Ok, QMessageBox::NoIcon},
      {1 + 48, {QMessageBox::Ok, QMessageBox::Cancel}, QMessageBox::Ok, QMessageBox::Warning},
      {292, {QMessageBox::Yes, QMessageBox::No}, QMessageBox::No, QMessageBox::Question},
      {2 + 512, {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore}, QMessageBox::Ignore, QMessageBox::NoIcon},
      {5 + 64, {QMessageBox::Retry, QMessageBox::Cancel}, QMessageBox::Retry, QMessageBox::Information},
      {3 + 768, {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}, QMessageBox::Yes, QMessageBox::NoIcon},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    QTimer::singleShot(0, [&] {
      QMessageBox* box = ActiveBox();
      ASSERT_NE(box, nullptr);
      // Count and lookup together pin the exact set: each expected button is there and no further
      // one.
      EXPECT_EQ(box->buttons().size(), static_cast<qsizetype>(c.buttons.size()));
      for (auto b : c.buttons) EXPECT_NE(box->button(b), nullptr);
      EXPECT_EQ(box->defaultButton(), box->button(c.defaultButton));
      EXPECT_EQ(box->icon(), c.icon);
      box->defaultButton()->click();
    });
    ShowMessage("?", c.style);
  }
}

TEST_F(QtMessageServiceTest, TwoBoxesAtOnceEachGetTheirOwnAnswer) {
  // The second box opens while the first waits; the second's time-out must not close the first.
  int32_t inner = 0;
  QTimer::singleShot(0, [&] {
    QMessageBox* outer = ActiveBox();
    ASSERT_NE(outer, nullptr);
    // Runs a second event loop inside the outer box's; 1 unit is 1 ms here, and Yes comes back
    // without a click.
    inner = ShowMessage("Inner", 4, "Same caption", 1, msgbox::kYes);
    // The outer box is still open and answers for itself.
    ASSERT_EQ(ActiveBox(), outer);
    outer->button(QMessageBox::Retry)->click();
  });
  const int32_t outerAnswer = ShowMessage("Outer", 5, "Same caption", 0);
  EXPECT_EQ(inner, msgbox::kYes);
  EXPECT_EQ(outerAnswer, msgbox::kRetry);
}

TEST_F(QtMessageServiceTest, FirstBoxTimingOutLeavesTheSecondBoxWaitingForItsUser) {
  int32_t inner = 0;
  QTimer::singleShot(0, [&] {
    // The outer box's 2-unit time-out comes due while this box is open; the click comes later.
    QTimer::singleShot(20, [] { ActiveBox()->button(QMessageBox::Retry)->click(); });
    inner = ShowMessage("Inner", 5, "Second", 0);
  });
  // The outer call cannot return while the inner one is on the stack: its time-out comes due after
  // 2 ms, but it returns only after the click at about 20 ms, so inner is set by then.
  EXPECT_EQ(ShowMessage("Outer", 4, "First", 2, msgbox::kNo), msgbox::kNo);
  EXPECT_EQ(inner, msgbox::kRetry);
}

TEST_F(QtMessageServiceTest, TimeOutThatDoesNotFitRaisesOverflowBeforeAnyBox) {
  try {
    // 2,147,484 s is 2,147,484,000 ms, 353 above the largest 32-bit signed value; one second less
    // would still fit.
    ShowMessage("x", 0, "", 2'147'484);
    FAIL();
  } catch (const ComError& e) {
    EXPECT_EQ(e.number, err::kOverflow);
  }
}

TEST(HeadlessMessageService, AnswersByRuleAndLogsPromptAndAnswer) {
  struct Case {
    int32_t style;
    int32_t timeOut;
    int32_t answerOnTimeOut;
    int32_t expected;
  };
  // With no time-out the button set decides: 0 gives OK (1), 2 gives Abort (3), 4 gives No (7),
  // and 1, 3, 5 and 6 give Cancel (2). With a time-out the given answer comes back, as in {19, 30,
  // 7, 7}.
  const std::vector<Case> cases = {
      {0, 0, 2, 1},     {16, 0, 2, 1},    {1, 0, 2, 2},     {2, 0, 2, 3},   {3, 0, 2, 2},
      {4, 0, 2, 7},     {292, 0, 2, 7},   {5, 0, 2, 2},     {6, 0, 2, 2},   {16, 5, 2, 2},
      {19, 30, 7, 7},   {4, 10, 6, 6},
  };
  std::vector<std::string> lines;
  HeadlessMessageService service([&](const std::string& line) { lines.push_back(line); });
  ScopedMessageService scoped(service);
  for (const Case& c : cases) {
    EXPECT_EQ(ShowMessage("Line one\r\nline two", c.style, "", c.timeOut, c.answerOnTimeOut), c.expected)
        << c.style << " " << c.timeOut;
  }
  ASSERT_EQ(lines.size(), cases.size());
  EXPECT_EQ(lines[0], "Message: Line one / line two - answered OK");
  EXPECT_EQ(lines[2], "Message: Line one / line two - answered Cancel");
  EXPECT_EQ(lines[3], "Message: Line one / line two - answered Abort");
  ShowMessage("Sure?", 4, "Vorlane");
  EXPECT_EQ(lines.back(), "Message \"Vorlane\": Sure? - answered No");
}

TEST(FakeMessageService, RecordsRequestsAndAnswersFromItsScript) {
  FakeMessageService fake;
  ScopedMessageService scoped(fake);
  fake.QueueAnswer(msgbox::kYes);
  EXPECT_EQ(ShowMessage("First", 4, "T", 3, 7), msgbox::kYes);
  EXPECT_EQ(ShowMessage("Second", 4), msgbox::kNo);  // script empty: the rule answers
  ASSERT_EQ(fake.Requests().size(), 2u);
  EXPECT_EQ(fake.Requests()[0].prompt, "First");
  EXPECT_EQ(fake.Requests()[0].title, "T");
  EXPECT_EQ(fake.Requests()[0].timeOutSeconds, 3);
  EXPECT_EQ(fake.Requests()[0].answerOnTimeOut, 7);
}

}  // namespace
}  // namespace vorlane
