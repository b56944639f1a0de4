/*
 * Tests a number box together with the two functions that read numbers from text. ReadNumberPrefix
 * takes a number from the front of a text as a double, and ToInt32HalfEven rounds a double to 32
 * bits or refuses it. Editing is tested by a table in which each row sets up a new box, acts on it
 * and gives the text expected afterwards. Separate tests cover the range notice, the limits, the
 * Change signal and the size. In all of them the box has to keep its value between Min and Max.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "app/ui/kit/number_box.h"
#include "app/ui/kit/number_text.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {

TEST(ReadNumberPrefix, ReadsLikeTheRuntime) {
  struct Case {
    const char* text;
    double value;
  };
  // Blanks, tabs and line breaks are skipped even between digits, so the fourth text reads as
  // 1234, and reading stops at the first character that does not fit. D marks an exponent as E
  // does, so 2D3 is 2000, while an exponent without digits is dropped and 1e is 1. &H and &O read
  // hexadecimal and octal, and eight hexadecimal digits are taken as a signed 32-bit number, which
  // makes &HFFFFFFFF -1.
  const Case cases[] = {
      {"", 0},          {"abc", 0},         {"30 ms", 30},       {" 1 2\t3\n4x", 1234},
      {"-12", -12},     {"+7", 7},          {"- 5", -5},         {"--5", 0},
      {"1.5e2", 150},   {"2D3", 2000},      {"1e", 1},           {"1e-2", 0.01},
      {".5", 0.5},      {"3.", 3},          {".", 0},            {"1.2.3", 1.2},
      {"&H1F", 31},     {"&hff", 255},      {"&O17", 15},        {"&HFFFFFFFF", -1},
      {"&H80000000", -2147483648.0},        {"&", 0},            {"&X1", 0},
      {"12345678901", 12345678901.0},       {"1e-999", 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ReadNumberPrefix(c.text), c.value) << c.text;
  // Too large a number becomes an infinity, which ToInt32HalfEven then refuses. Too small a one,
  // such as 1e-999 above, becomes 0.
  EXPECT_TRUE(std::isinf(ReadNumberPrefix("1e999")));
  // Seventeen hexadecimal digits need more than 64 bits, and they too give an infinity instead of
  // wrapping.
  EXPECT_TRUE(std::isinf(ReadNumberPrefix("&H1234567890ABCDEF0")));
}

TEST(ToInt32HalfEven, HalvesToEvenAndRefusesBeyond32Bits) {
  // A half goes to the even neighbour: 2.5 down to 2, but 3.5 up to 4.
  EXPECT_EQ(ToInt32HalfEven(2.5), 2);
  EXPECT_EQ(ToInt32HalfEven(3.5), 4);
  EXPECT_EQ(ToInt32HalfEven(-2.5), -2);
  EXPECT_EQ(ToInt32HalfEven(2147483647.0), 2147483647);
  // The range applies to the rounded number. 2147483647.5 rounds to 2147483648, which does not
  // fit, whereas -2147483648.5 below rounds to the even -2147483648, which does.
  EXPECT_EQ(ToInt32HalfEven(2147483647.5), std::nullopt);
  EXPECT_EQ(ToInt32HalfEven(-2147483648.5), -2147483648);
  EXPECT_EQ(ToInt32HalfEven(-2147483649.0), std::nullopt);
  EXPECT_EQ(ToInt32HalfEven(INFINITY), std::nullopt);
  EXPECT_EQ(ToInt32HalfEven(NAN), std::nullopt);
}

// One case: limits and a start, then what the user or the container does, then the outcome.
struct BoxCase {
  // The table fills these members by position, so a change to their order has to be made in every
  // row as well.
  const char* name;
  int32_t min = 0;
  int32_t max = 2147483647;
  int32_t increment = 1;
  const char* suffix = "";
  int32_t start = 0;
  // Runs once the limits, suffix and start value are set and the box is shown.
  std::function<void(NumberBox&)> act;
  // The complete text expected in the field, with the suffix if there is one.
  const char* text;
  int caret = -1;  // -1: not looked at
};

// Keys go to the inner text field, since that is where a user's typing arrives.
void Type(NumberBox& box, const char* keys) { QTest::keyClicks(box.TextC(), keys); }
void Key(NumberBox& box, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(box.TextC(), key, modifiers);
}

TEST(NumberBox, ChangeHandlingKeysAndSteps) {
  // The limits apply after each key, not at the end of typing. With Min 10, a 5 typed over the
  // selection turns into 10 with the caret behind the 1, so a following 0 makes 100. With Max 60,
  // a 5 after the 6 would make 65 and is held at 60. Eleven digits no longer fit 32 bits and read
  // as 0, which is then raised to Min.
  const BoxCase cases[] = {
      {"all digits deleted gives Min", 1, 100, 1, "", 42,
       [](NumberBox& b) { Key(b, Qt::Key_Backspace), Key(b, Qt::Key_Backspace); }, "1"},
      {"6 then 5 stops at Max 60", 0, 60, 1, "", 6, [](NumberBox& b) { b.TextC()->end(false), Type(b, "5"); }, "60"},
      {"typing over a selection below Min", 10, 2147483647, 1, "", 50,
       [](NumberBox& b) { b.TextC()->selectAll(), Type(b, "5"); }, "10", 1},
      {"then a 0 after the first digit", 10, 2147483647, 1, "", 50,
       [](NumberBox& b) { b.TextC()->selectAll(), Type(b, "50"); }, "100"},
      {"eleven digits read as 0, so Min", 1, 2147483647, 1, "", 5,
       [](NumberBox& b) { b.TextC()->selectAll(), Type(b, "12345678901"); }, "1"},
      {"eleven digits with Min 0", 0, 2147483647, 1, "", 5,
       [](NumberBox& b) { b.TextC()->selectAll(), Type(b, "12345678901"); }, "0"},
      {"suffix after a blank", 0, 2147483647, 1, "ms", 30,
       [](NumberBox& b) { b.TextC()->setCursorPosition(2), Type(b, "0"); }, "300 ms", 3},
      {"a digit typed after the suffix is dropped, caret before it", 0, 2147483647, 1, "ms", 30,
       [](NumberBox& b) { b.TextC()->end(false), Type(b, "0"); }, "30 ms", 2},
      {"no blank without suffix", 0, 2147483647, 1, "", 30, [](NumberBox&) {}, "30"},
      {"Up at 58 by 5 stops at Max", 0, 60, 5, "", 58, [](NumberBox& b) { Key(b, Qt::Key_Up); }, "60"},
      {"Down by Increment", 0, 60, 5, "", 58, [](NumberBox& b) { Key(b, Qt::Key_Down); }, "53"},
      {"Page Down at 0 steps 10", -100, 2147483647, 1, "", 0, [](NumberBox& b) { Key(b, Qt::Key_PageDown); }, "-10"},
      {"Page Up steps 10", -100, 2147483647, 3, "", 0, [](NumberBox& b) { Key(b, Qt::Key_PageUp); }, "30"},
      {"letters, minus and point are ignored", -100, 2147483647, 1, "", 12,
       [](NumberBox& b) { b.TextC()->end(false), Type(b, "a-.Z3"); }, "123"},
      {"backspace works", 0, 2147483647, 1, "", 123,
       [](NumberBox& b) { b.TextC()->end(false), Key(b, Qt::Key_Backspace); }, "12"},
      {"Ctrl+A selects, so typing replaces the number", 1, 65535, 1, "", 80,
       [](NumberBox& b) { Key(b, Qt::Key_A, Qt::ControlModifier), Type(b, "8081"); }, "8081", 4},
      {"Ctrl+A, then Backspace gives Min", 1, 65535, 1, "", 80,
       [](NumberBox& b) { Key(b, Qt::Key_A, Qt::ControlModifier), Key(b, Qt::Key_Backspace); }, "1"},
      {"Shift+Home selects back to the start", 0, 2147483647, 1, "ms", 123,
       [](NumberBox& b) { b.TextC()->setCursorPosition(3), Key(b, Qt::Key_Home, Qt::ShiftModifier), Type(b, "7"); },
       "7 ms", 1},
      {"Home, Delete removes the first digit", 0, 2147483647, 1, "", 123,
       [](NumberBox& b) { Key(b, Qt::Key_Home), Key(b, Qt::Key_Delete); }, "23", 0},
      {"Left moves the caret, a digit goes in there", 0, 2147483647, 1, "", 123,
       [](NumberBox& b) { b.TextC()->end(false), Key(b, Qt::Key_Left), Type(b, "9"); }, "1293", 3},
      {"Ctrl+X cuts the selection", 0, 2147483647, 1, "", 123,
       [](NumberBox& b) { Key(b, Qt::Key_A, Qt::ControlModifier), Key(b, Qt::Key_X, Qt::ControlModifier); }, "0"},
      {"digits paste in", 0, 2147483647, 1, "", 12,
       [](NumberBox& b) {
         // Blanks around the digits do not stop a paste: 99 added after 12 gives 1299.
         QApplication::clipboard()->setText(" 99 ");
         b.TextC()->end(false);
         Key(b, Qt::Key_V, Qt::ControlModifier);
       },
       "1299"},
      {"other text does not paste", 0, 2147483647, 1, "", 12,
       [](NumberBox& b) {
         // The point makes this more than digits, so the whole paste is refused rather than cut
         // down to the 9.
         QApplication::clipboard()->setText("9.5");
         b.TextC()->end(false);
         Key(b, Qt::Key_V, Qt::ControlModifier);
       },
       "12"},
      {"Ctrl with a letter types nothing", 0, 2147483647, 1, "", 12,
       [](NumberBox& b) { b.TextC()->end(false), Key(b, Qt::Key_B, Qt::ControlModifier); }, "12"},
      {"Up at the 32-bit top stays", 0, 2147483647, 1, "", 2147483647, [](NumberBox& b) { Key(b, Qt::Key_Up); },
       "2147483647"},
      {"Page Up past the top stops there", 0, 2147483647, 1000000000, "", 2147483000,
       [](NumberBox& b) { Key(b, Qt::Key_PageUp); }, "2147483647"},
      {"Page Down past the bottom stops there", -2147483647 - 1, 2147483647, 1000000000, "", -2147483000,
       [](NumberBox& b) { Key(b, Qt::Key_PageDown); }, "-2147483648"},
      {"spin arrows step", 0, 100, 7, "", 10,
       [](NumberBox& b) {
         // The arrows are found by object name and clicked through their meta-object: 10 + 7 + 7 -
         // 7 = 17.
         QMetaObject::invokeMethod(b.findChild<QObject*>("ScrollUp"), "click");
         QMetaObject::invokeMethod(b.findChild<QObject*>("ScrollUp"), "click");
         QMetaObject::invokeMethod(b.findChild<QObject*>("ScrollDown"), "click");
       },
       "17"},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new box for each row keeps one case from affecting the next. The limits are set before the
    // start value, so that value is held to the row's limits and not to the defaults.
    NumberBox box;
    box.SetMin(c.min);
    box.SetMax(c.max);
    box.SetIncrement(c.increment);
    box.SetSuffix(c.suffix);
    box.SetValue(c.start);
    box.show();
    c.act(box);
    EXPECT_EQ(box.TextC()->text().toStdString(), c.text);
    if (c.caret >= 0) {
      EXPECT_EQ(box.TextC()->cursorPosition(), c.caret);
    }
  }
}

TEST(NumberBox, ATypedNumberOutsideTheLimitsIsReplacedWithANotice) {
  NumberBox box;
  box.SetMax(65535);
  box.SetMin(1);
  box.SetValue(80);
  box.show();
  EXPECT_EQ(box.RangeNotice(), "");  // set by the program: no notice
  box.SetValue(70000);
  EXPECT_EQ(box.RangeNotice(), "");

  box.TextC()->selectAll();
  // The text passes through 8, 80, 808 and 8081 unchanged, and the fifth digit makes 80811, which
  // is replaced by the maximum.
  Type(box, "80811");
  EXPECT_EQ(box.Value(), 65535);
  EXPECT_EQ(box.RangeNotice(), "Enter a number from 1 to 65535: 65535 is the nearest");
  Key(box, Qt::Key_Backspace);  // back within the limits: the notice goes
  // The caret stands behind the replaced number, so Backspace takes the last 5 off 65535.
  EXPECT_EQ(box.Value(), 6553);
  EXPECT_EQ(box.RangeNotice(), "");

  box.SetSuffix("ms");
  box.SetMin(30);
  box.TextC()->selectAll();
  // 1 is below the new minimum of 30, so the first key is already replaced.
  Type(box, "1");
  EXPECT_EQ(box.TextC()->text(), "30 ms");
  // The suffix follows both limits in the notice, but not the nearest number.
  EXPECT_EQ(box.RangeNotice(), "Enter a number from 30 ms to 65535 ms: 30 is the nearest");
}

TEST(NumberBox, IncreaseAndDecreaseReturnTheValue) {
  NumberBox box;
  box.SetValue(7);
  EXPECT_EQ(box.Increase(3), 10);
  box.SetMax(9);
  box.SetValue(7);
  // The value returned is the one after limiting: 7 + 3 is held at 9, and 9 - 20 then stops at the
  // minimum of 0.
  EXPECT_EQ(box.Increase(3), 9);
  EXPECT_EQ(box.Decrease(20), 0);
  // Written as a subtraction because 2147483648 on its own does not fit a 32-bit int.
  box.SetMin(-2147483647 - 1);
  box.SetValue(-2147483647 - 1);
  EXPECT_EQ(box.Decrease(1), -2147483647 - 1);  // no overflow at the bottom either
  box.SetMax(2147483647);
  box.SetValue(2147483647);
  // The plain sum would be 4294967294, past the 32-bit range, so the step has to stop at Max
  // without wrapping.
  EXPECT_EQ(box.Increase(2147483647), 2147483647);
}

TEST(NumberBox, LimitsThatCrossRaise380AndKeepTheOldOnes) {
  NumberBox box;
  box.SetMax(50);
  box.SetMin(10);
  const auto raises380 = [](const std::function<void()>& set) {
    // A ComError with another number gives false, as does a call that throws nothing.
    try {
      set();
    } catch (const ComError& e) {
      return e.number == 380;
    }
    return false;
  };
  // Equal limits are refused as well: a Max of 10 fails while Min is 10.
  EXPECT_TRUE(raises380([&] { box.SetMax(10); }));
  EXPECT_TRUE(raises380([&] { box.SetMin(50); }));
  EXPECT_TRUE(raises380([&] { box.SetMin(60); }));
  // The three refused calls must leave both limits as they were.
  EXPECT_EQ(box.Min(), 10);
  EXPECT_EQ(box.Max(), 50);
  NumberBox fresh;  // a maximum of 0 or less cannot be set while Min is 0
  EXPECT_TRUE(raises380([&] { fresh.SetMax(0); }));
}

TEST(NumberBox, SettingLimitsOrSuffixRaisesChangeAlways) {
  NumberBox box;
  box.SetValue(5);
  // The spy starts after the first SetValue, so that call is not counted.
  QSignalSpy changes(&box, &NumberBox::Change);
  box.SetMax(100);
  box.SetMin(1);
  box.SetSuffix("s");
  // 5 lies within 1 to 100 and never changes, yet each of the three setters raises Change once.
  EXPECT_EQ(changes.count(), 3);
  EXPECT_EQ(box.Value(), 5);
  EXPECT_EQ(box.TextC()->text(), "5 s");
  box.SetIncrement(4);  // not a change of the text
  EXPECT_EQ(changes.count(), 3);
  box.SetValue(7);
  EXPECT_EQ(changes.count(), 4);
}

TEST(NumberBox, SizeStaysWithinItsLimits) {
  NumberBox box;
  box.show();
  // A width of 10 is raised to 33 and a height of 100 is cut to 21. Further down, a height of 5 is
  // raised to 19 while the width of 200 is kept.
  box.resize(10, 100);
  EXPECT_EQ(box.size(), QSize(33, 21));  // 495 x 315 twips
  box.resize(200, 5);
  EXPECT_EQ(box.size(), QSize(200, 19));  // 285 twips
  const int arrows = box.findChild<QWidget*>("ScrollUp")->width();
  EXPECT_LE(arrows, 21);
  // The text margin matches the arrows' width, so the number does not run underneath them.
  EXPECT_EQ(box.TextC()->textMargins().right(), arrows);
  // Two pixels stay free at the right, and right() is the last column inside, which gives 197.
  EXPECT_EQ(box.findChild<QWidget*>("ScrollUp")->geometry().right(), 200 - 2 - 1);
}

}  // namespace
}  // namespace vorlane
