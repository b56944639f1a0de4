/*
 * Tests a hook that turns key events into a virtual key number and a modifier mask, and hands
 * presses to one callback and releases to the other. The fixture writes both to one list as text,
 * so the tests check the order of the calls as well as their content. Keys are sent to the window
 * rather than the field, and Qt passes them on to the focused field, as with real input. IsKeyDown
 * is checked both through the hook and through an installed key state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include "app/ui/kit/keyboard_hook.h"

namespace vorlane {
namespace {

TEST(VirtualKeyOf, MapsTheKeysTheShortcutsUse) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    int16_t vk;
  };
  // Digits depend on the keypad flag: Key_0 gives 48 without it and 96 with it. Arrows do not, as
  // Key_Down with the flag is still 40. A key that has no number here, such as Key_Eacute, gives
  // 0.
  const Case cases[] = {
      {Qt::Key_A, Qt::NoModifier, 65},          {Qt::Key_S, Qt::ControlModifier, 83},
      {Qt::Key_Z, Qt::NoModifier, 90},          {Qt::Key_0, Qt::NoModifier, 48},
      {Qt::Key_9, Qt::NoModifier, 57},          {Qt::Key_0, Qt::KeypadModifier, 96},
      {Qt::Key_6, Qt::KeypadModifier, 102},     {Qt::Key_9, Qt::KeypadModifier, 105},
      {Qt::Key_Left, Qt::NoModifier, 37},       {Qt::Key_Down, Qt::KeypadModifier, 40},
      {Qt::Key_PageUp, Qt::NoModifier, 33},     {Qt::Key_PageDown, Qt::NoModifier, 34},
      {Qt::Key_Insert, Qt::NoModifier, 45},     {Qt::Key_Delete, Qt::NoModifier, 46},
      {Qt::Key_F1, Qt::NoModifier, 112},        {Qt::Key_F12, Qt::NoModifier, 123},
      {Qt::Key_Shift, Qt::ShiftModifier, 16},   {Qt::Key_Control, Qt::NoModifier, 17},
      {Qt::Key_Alt, Qt::NoModifier, 18},        {Qt::Key_Eacute, Qt::NoModifier, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyOf(c.key, c.modifiers), c.vk) << c.key;
  // Shift counts 1, Ctrl 2 and Alt 4, so together they make 7.
  EXPECT_EQ(ShiftMaskOf(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier), 7);
  // The keypad flag adds nothing to the mask.
  EXPECT_EQ(ShiftMaskOf(Qt::KeypadModifier | Qt::ControlModifier), 2);
}

class KeyboardHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A field three levels deep, as on a settings page.
    auto* outer = new QWidget(&form_);
    auto* inner = new QWidget(outer);
    field_ = new QLineEdit(inner);
    (new QVBoxLayout(&form_))->addWidget(outer);
    (new QVBoxLayout(outer))->addWidget(inner);
    (new QVBoxLayout(inner))->addWidget(field_);
    form_.show();
    form_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    field_->setFocus();
    hook_.Install();
  }

  // The handle exists once the form has been shown, so this is for use after that point in SetUp.
  QWindow* Window() { return form_.windowHandle(); }
  void Repeat(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    // X11 repeats a held key as release and press pairs, both marked as repeats.
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text, true);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text, true);
    // The release goes first, so a hook that overlooked the repeat mark would report a release
    // while the key is still held.
    QCoreApplication::sendEvent(Window(), &release);
    QCoreApplication::sendEvent(Window(), &press);
  }

  std::vector<std::string> calls_;
  // The callbacks write to calls_, which is declared before the hook and therefore outlives it.
  // The words ptz and key in the entries tell which callback ran.
  KeyboardHook hook_{
      [this](int16_t vk, int16_t mask) { calls_.push_back("ptz " + std::to_string(vk) + " " + std::to_string(mask)); },
      [this](int16_t vk, int16_t mask) { calls_.push_back("key " + std::to_string(vk) + " " + std::to_string(mask)); }};
  QWidget form_;
  QLineEdit* field_ = nullptr;
};

TEST_F(KeyboardHookTest, AHeldKeyGoesToThePTZKeysOnceAndItsReleaseToTheShortcutsOnce) {
  const Qt::KeyboardModifiers ctrlKeypad = Qt::ControlModifier | Qt::KeypadModifier;
  QTest::keyPress(Window(), Qt::Key_6, ctrlKeypad);
  EXPECT_TRUE(IsKeyDown(102));
  // Five repeats send ten events, and none of them may add an entry to calls_.
  for (int i = 0; i < 5; ++i) Repeat(Qt::Key_6, ctrlKeypad, "6");
  QTest::keyRelease(Window(), Qt::Key_6, ctrlKeypad);
  // The Ctrl key goes down and up around it as a key of its own.
  EXPECT_EQ(calls_, (std::vector<std::string>{"ptz 17 2", "ptz 102 2", "key 102 2", "key 17 0"}));
  EXPECT_FALSE(IsKeyDown(102));
}

TEST_F(KeyboardHookTest, MaskFollowsTheModifiers) {
  // QTest presses the modifiers as keys before S and releases them in reverse order. A modifier's
  // own press already counts in the mask and its release no longer does, so the masks run 1, 3, 3
  // on the way down and 3, 1, 0 on the way up.
  QTest::keyClick(Window(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(Window(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(calls_, (std::vector<std::string>{"ptz 16 1", "ptz 17 3", "ptz 83 3", "key 83 3", "key 17 1", "key 16 0",
                                              "ptz 17 2", "ptz 83 2", "key 83 2", "key 17 0"}));
}

TEST_F(KeyboardHookTest, TypedKeysArriveOnceAndAreNeverSwallowed) {
  QTest::keyClick(Window(), Qt::Key_Q, Qt::NoModifier);
  EXPECT_EQ(calls_, (std::vector<std::string>{"ptz 81 0", "key 81 0"}));
  // The hook reports the key and still lets it through to the field.
  EXPECT_EQ(field_->text(), "q");

  // After removal the field goes on receiving keys, but the callbacks hear nothing.
  hook_.Remove();
  calls_.clear();
  QTest::keyClick(Window(), Qt::Key_W, Qt::NoModifier);
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(field_->text(), "qw");
}

TEST(IsKeyDown, ReadsTheInstalledKeyState) {
  class Held final : public KeyState {
   public:
    bool IsDown(int32_t vk) const override { return vk == 17; }
  } held;
  // The former state is kept and put back below, because held is a local object and must not stay
  // installed after the test.
  KeyState* previous = InstallKeyState(&held);
  EXPECT_TRUE(IsKeyDown(17));
  EXPECT_FALSE(IsKeyDown(16));
  InstallKeyState(previous);
  EXPECT_FALSE(IsKeyDown(65));  // no hook saw it go down
}

}  // namespace
}  // namespace vorlane
