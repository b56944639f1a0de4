// The password prompt driven through a scripted modal runner: results, refusals, layout, Japanese.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include "app/common/message_box.h"
#include "app/ui/pages/password_prompt.h"
#include "app/ui/pages/tests/scripted_modal_runner.h"
#include "app/ui/forms/twips.h"

namespace vorlane::testing {
namespace {

// Opens a modal password prompt without a user at the screen. A test queues a callback on the
// scripted runner and then calls PasswordPrompt::Ask(), which runs the dialog and lets the
// callback type, click or measure while it is open. Queue() must therefore come before Ask(), and
// locals that the callback captures are filled once Ask() returns. Refusal boxes are recorded in
// messages_. The last test works without the fixture, so the program's own runner is in effect
// there. Px() gives the pixel distances that the layout is compared with.
int Px(double twips) { return Twips::ToPixels(twips); }

class PasswordPromptTest : public ::testing::Test {
 protected:
  // The scoped objects take references to runnerImpl_ and messages_, which are declared first so
  // that they exist before them and outlive them.
  PasswordPromptTest() : runner_(runnerImpl_), boxes_(messages_) {}

  ScriptedModalRunner runnerImpl_;
  ScopedModalRunner runner_;
  FakeMessageService messages_;
  ScopedMessageService boxes_;
};

// How a row leaves the prompt. The rows for kCancel and kCloseBox type the right password, so
// their false result comes from the way out alone.
enum class End { kOK, kCancel, kCloseBox };

TEST_F(PasswordPromptTest, EntriesGiveTheResult) {
  struct Row {
    const char* name;
    std::string expectedUser, expectedPassword;
    std::string typedUser, typedPassword;
    End end;
    bool result;
    bool refused;  // a refusal message, the password box emptied and the user name kept
  };
  // With nothing expected, even "guess" is accepted. Otherwise both user name and password must
  // match to the letter case: "secret" fails against "Secret", and "Admin" against "admin".
  const Row rows[] = {
      {"empty expected password accepts an empty entry", "", "", "", "", End::kOK, true, false},
      {"empty expected password accepts any entry", "", "", "", "guess", End::kOK, true, false},
      {"matching password", "", "Secret", "", "Secret", End::kOK, true, false},
      {"case-only difference is refused", "", "Secret", "", "secret", End::kOK, false, true},
      {"matching user and password", "admin", "pw", "admin", "pw", End::kOK, true, false},
      {"wrong user", "admin", "pw", "Admin", "pw", End::kOK, false, true},
      {"cancel", "", "Secret", "", "Secret", End::kCancel, false, false},
      {"close box", "", "Secret", "", "Secret", End::kCloseBox, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Requests pile up over the rows, so each row compares with the count it started from.
    const size_t boxesBefore = messages_.Requests().size();
    QString userAfter, passwordAfter;
    runnerImpl_.Queue([&](QDialog& dialog) {
      auto& prompt = static_cast<PasswordPrompt&>(dialog);
      EXPECT_TRUE(prompt.UsernameBox()->text().isEmpty());
      EXPECT_EQ(prompt.PasswordBox()->echoMode(), QLineEdit::Password);
      prompt.UsernameBox()->setText(QString::fromStdString(row.typedUser));
      prompt.PasswordBox()->setText(QString::fromStdString(row.typedPassword));
      if (row.end == End::kOK) prompt.OKButton()->click();
      if (row.end == End::kCancel) prompt.CancelButton()->click();
      if (row.end == End::kCloseBox) prompt.close();
      // Read inside the callback, while the dialog still exists. Ask() returns just the result.
      userAfter = prompt.UsernameBox()->text();
      passwordAfter = prompt.PasswordBox()->text();
      if (row.refused) {
        EXPECT_TRUE(prompt.isVisible());  // open for another try
        // A refusal leaves the prompt open, so it takes a second way out before Ask() can return,
        // and that makes the result false.
        prompt.CancelButton()->click();
      }
    });
    EXPECT_EQ(PasswordPrompt::Ask(row.expectedUser, row.expectedPassword, "Guarded"), row.result);
    EXPECT_FALSE(PasswordPrompt::IsOpen());
    EXPECT_EQ(messages_.Requests().size(), boxesBefore + (row.refused ? 1 : 0));
    if (row.refused) {
      EXPECT_EQ(messages_.Requests().back().prompt, "The password is incorrect. Please try again.");
      EXPECT_EQ(messages_.Requests().back().style, msgbox::kOKOnly);
      EXPECT_TRUE(passwordAfter.isEmpty());
      EXPECT_EQ(userAfter.toStdString(), row.typedUser);
    }
  }
}

TEST_F(PasswordPromptTest, LayoutFollowsTheCaptionAndTheUserName) {
  struct Shape {
    int passwordTop, height;
    bool userRow, captionShown;
    int captionHeight;
  };
  // Opens the prompt for one pair of texts and reads its geometry from the callback, because
  // isVisible() is true only while the dialog is shown. The shape is complete after Ask() returns.
  auto measure = [&](const std::string& user, const std::string& caption) {
    Shape shape{};
    runnerImpl_.Queue([&](QDialog& dialog) {
      auto& prompt = static_cast<PasswordPrompt&>(dialog);
      shape.passwordTop = prompt.PasswordBox()->y();
      shape.height = prompt.height();
      shape.userRow = prompt.UsernameBox()->isVisible() && prompt.UserNameLabel()->isVisible();
      shape.captionShown = prompt.CaptionLabel()->isVisible();
      shape.captionHeight = prompt.CaptionLabel()->height();
      EXPECT_EQ(prompt.PasswordLabel()->y(), prompt.PasswordBox()->y());
      // QRect::bottom() is the last row inside the box, so 1 is added to reach the first row below
      // it before the gap.
      EXPECT_EQ(prompt.OKButton()->y(), prompt.PasswordBox()->geometry().bottom() + 1 + Px(120));
      EXPECT_EQ(prompt.CancelButton()->y(), prompt.OKButton()->y());
      EXPECT_EQ(prompt.windowTitle(), "Enter the password");
    });
    PasswordPrompt::Ask(user, "pw", caption);
    return shape;
  };
  const Shape withUser = measure("admin", "Please enter the password to restore Vorlane");
  const Shape noUser = measure("", "Please enter the password to restore Vorlane");
  const Shape bare = measure("", "");

  EXPECT_TRUE(withUser.userRow);
  EXPECT_TRUE(withUser.captionShown);
  // From the top: gap, caption, gap, a user row of 285 twips, gap. At 96 dpi a pixel is 15 twips,
  // which makes a gap 8 pixels and the user row 19. Without a user name the row and its gap drop
  // out, and without a caption too only the first gap remains.
  EXPECT_EQ(withUser.passwordTop, Px(120) + withUser.captionHeight + Px(120) + Px(285) + Px(120));
  EXPECT_FALSE(noUser.userRow);
  EXPECT_EQ(noUser.passwordTop, Px(120) + noUser.captionHeight + Px(120));
  EXPECT_LT(noUser.height, withUser.height);
  EXPECT_FALSE(bare.captionShown);
  EXPECT_EQ(bare.passwordTop, Px(120));
  EXPECT_LT(bare.height, noUser.height);
}

TEST_F(PasswordPromptTest, JapaneseLocaleUsesTheJapaneseTexts) {
  // A default-constructed QLocale copies the current default, which is put back below before the
  // first check. An ASSERT that ends the test early then cannot leave later tests in Japanese.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  std::vector<QString> texts;
  runnerImpl_.Queue([&](QDialog& dialog) {
    auto& prompt = static_cast<PasswordPrompt&>(dialog);
    texts = {prompt.windowTitle(), prompt.UserNameLabel()->text(), prompt.PasswordLabel()->text(),
             prompt.OKButton()->text(), prompt.CancelButton()->text()};
    // A wrong password brings up the refusal box, whose text is checked too, and Cancel then lets
    // Ask() return.
    prompt.PasswordBox()->setText("wrong");
    prompt.OKButton()->click();
    prompt.CancelButton()->click();
  });
  const bool result = PasswordPrompt::Ask("admin", "pw", "caption");
  QLocale::setDefault(saved);
  EXPECT_FALSE(result);
  // The window title stays English while the labels and buttons are Japanese. The OK text ends in
  // a full-width space, which belongs to the comparison.
  EXPECT_EQ(texts, (std::vector<QString>{"Enter the password", "ユーザー名", "パスワード", "はい\u3000", "キャンセル"}));
  ASSERT_EQ(messages_.Requests().size(), 1u);
  EXPECT_EQ(messages_.Requests()[0].prompt, "パスワードが間違っています。もう一度入れ直してください。");
}

TEST(PasswordPromptHeadless, RefusedWithItsLogLineWithoutADisplay) {
  std::vector<std::string> lines;
  SetDesktopLogSink([&](const std::string& line) { lines.push_back(line); });
  // Offscreen counts as no display: the program's own runner refuses.
  const bool result = PasswordPrompt::Ask("", "pw", "Please enter the password to shutdown Vorlane");
  // The sink holds a reference to lines, so it is removed before that local goes away.
  SetDesktopLogSink({});
  EXPECT_FALSE(result);
  EXPECT_EQ(lines,
            std::vector<std::string>{"Password prompt refused without a display: Please enter the password to shutdown Vorlane"});
}

}  // namespace
}  // namespace vorlane::testing
