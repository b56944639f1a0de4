/*
 * Keeps a text field and a whole number in step. Typing, the arrow buttons, the stepping keys and
 * SetValue all just change the field's text; its textChanged signal then runs HandleChange, which
 * parses the text, holds the number to the limits, writes it back with the suffix and emits
 * Change. Value is therefore a result of the text, never set directly by a caller. An event filter
 * on the field turns some keys into steps and refuses the characters the box does not take.
 */
#include "app/ui/kit/number_box.h"

#include <algorithm>
#include <limits>

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>

#include "app/ui/kit/number_text.h"
#include "app/ui/kit/system_colours.h"
#include "app/ui/forms/twips.h"
#include "platform/core/errors.h"

namespace vorlane {

namespace {

int32_t HeldTo32Bits(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

QToolButton* MakeArrow(Qt::ArrowType arrow, const char* name, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setArrowType(arrow);
  // While the button is held it keeps emitting clicked, and each click is one more step.
  button->setAutoRepeat(true);
  // Clicking an arrow leaves the keyboard focus, and so the caret, in the field.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// Whether the clipboard holds a number the field can take as typed: digits only.
bool ClipboardHoldsDigits() {
  // Blanks around the digits are tolerated, so " 42 " may be pasted; "-5", "4.2" and an empty
  // clipboard may not.
  const QString text = QGuiApplication::clipboard()->text().trimmed();
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

// The keys that may reach the field: digits, the editing keys (select all, copy, cut, and paste of
// digits), the keys that move the caret or delete, and those that move between controls
// or answer the dialog.
bool KeyPasses(const QKeyEvent& key) {
  // The shortcuts are tested before the modifier check further down, which would otherwise refuse
  // Ctrl+V, Ctrl+C and the like along with every other Ctrl combination that carries text.
  if (key.matches(QKeySequence::Paste)) return ClipboardHoldsDigits();
  if (key.matches(QKeySequence::SelectAll) || key.matches(QKeySequence::Copy) || key.matches(QKeySequence::Cut)) {
    return true;
  }
  switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return true;
    default:
      break;
  }
  const QString text = key.text();
  if (text.isEmpty()) return true;  // moves the caret, deletes, or is no character at all
  if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  return text.size() == 1 && text[0] >= '0' && text[0] <= '9';
}

}  // namespace

NumberBox::NumberBox(QWidget* parent)
    : QWidget(parent),
      text_(new QLineEdit("0", this)),
      up_(MakeArrow(Qt::UpArrow, "ScrollUp", this)),
      down_(MakeArrow(Qt::DownArrow, "ScrollDown", this)) {
  text_->setObjectName("TextC");
  text_->installEventFilter(this);
  setFocusProxy(text_);
  setMinimumSize(Twips::ToPixels(495), Twips::ToPixels(285));
  setMaximumHeight(Twips::ToPixels(315));
  resize(Twips::ToPixels(1215), Twips::ToPixels(285));
  // Connected after the field got its first "0", so building the box emits no Change; that text
  // already agrees with the initial value_.
  connect(text_, &QLineEdit::textChanged, this, [this] { HandleChange(); });
  // increment_ is read at each click, so a later SetIncrement applies at once.
  connect(up_, &QToolButton::clicked, this, [this] { Increase(increment_); });
  connect(down_, &QToolButton::clicked, this, [this] { Decrease(increment_); });
}

void NumberBox::SetValue(int32_t value) { text_->setText(QString::number(value)); }

void NumberBox::SetMax(int32_t max) {
  // Tested before the assignment, so a refused limit leaves the box as it was. Min stays strictly
  // below Max, which makes the order of the two clamps in HandleChange irrelevant.
  if (min_ >= max) RaiseError(err::kInvalidProperty);
  max_ = max;
  // Applies the new limit to the number already shown: 80 becomes 50 when the maximum drops to 50.
  HandleChange();
}

void NumberBox::SetMin(int32_t min) {
  if (min >= max_) RaiseError(err::kInvalidProperty);
  min_ = min;
  HandleChange();
}

void NumberBox::SetSuffix(const std::string& suffix) {
  suffix_ = suffix;
  HandleChange();
}

void NumberBox::SetForeColor(int32_t colour) {
  foreColor_ = colour;
  QPalette palette = text_->palette();
  palette.setColor(QPalette::Text, ControlColour(colour, QPalette()));
  text_->setPalette(palette);
}

QFont NumberBox::Font() const { return text_->font(); }
void NumberBox::SetFont(const QFont& font) { text_->setFont(font); }

void NumberBox::SetAlignment(int16_t alignment) {
  alignment_ = alignment;
  // Any number other than 1 and 2 aligns left, though Alignment still returns the number given.
  const Qt::Alignment horizontal = alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
  text_->setAlignment(horizontal | Qt::AlignVCenter);
}

bool NumberBox::Locked() const { return text_->isReadOnly(); }
void NumberBox::SetLocked(bool locked) { text_->setReadOnly(locked); }
std::string NumberBox::ToolTipText() const { return text_->toolTip().toStdString(); }
void NumberBox::SetToolTipText(const std::string& text) { text_->setToolTip(QString::fromStdString(text)); }

int32_t NumberBox::Increase(int32_t amount) {
  Step(amount);
  return value_;
}

int32_t NumberBox::Decrease(int32_t amount) {
  // Widened before the sign is turned, since negating the lowest 32-bit number would overflow in
  // 32 bits.
  Step(-static_cast<int64_t>(amount));
  return value_;
}

void NumberBox::Step(int64_t amount) {
  // Added in 64 bits, so a step past the 32-bit range stops at its end instead of failing.
  SetValue(HeldTo32Bits(static_cast<int64_t>(value_) + amount));
}

void NumberBox::HandleChange() {
  // The setText below raises textChanged again; without this guard the method would call itself.
  if (busy_) return;
  busy_ = true;
  // Caret and modified flag must be read before setText, which moves the caret to the end and
  // clears the flag.
  int caret = text_->cursorPosition();
  const bool typed = text_->isModified();  // the user's edit, not a value set by the program
  const double read = ReadNumberPrefix(text_->text().toStdString());
  value_ = ToInt32HalfEven(read).value_or(0);
  if (value_ > max_) value_ = max_;
  if (value_ < min_) value_ = min_;
  if (typed) ShowRangeNotice(read != value_);
  // With a maximum of 100 and the suffix "ms", a typed 150 gives value_ 100 and the text "100 ms".
  const QString number = QString::number(value_);
  text_->setText(suffix_.empty() ? number : number + ' ' + QString::fromStdString(suffix_));
  // Keeps the caret within or right after the digits, never inside the suffix, so the next digit
  // typed extends the number.
  caret = std::min(caret, static_cast<int>(number.size()));
  text_->setCursorPosition(caret);
  // Emitted once the value and the text are settled, so a handler reads the held number.
  emit Change();
  busy_ = false;
}

void NumberBox::ShowRangeNotice(bool changed) {
  if (!changed) {
    // Hides the tooltip only when this box had put up a notice, leaving other tooltips alone.
    if (!notice_.empty()) QToolTip::hideText();
    notice_.clear();
    return;
  }
  const std::string unit = suffix_.empty() ? "" : " " + suffix_;
  notice_ = "Enter a number from " + std::to_string(min_) + unit + " to " + std::to_string(max_) + unit + ": " +
            std::to_string(value_) + " is the nearest";
  // The notice is kept even when the field is not visible; only the tooltip needs a place on
  // screen.
  if (text_->isVisible()) {
    QToolTip::showText(text_->mapToGlobal(QPoint(0, text_->height())), QString::fromStdString(notice_), text_);
  }
}

bool NumberBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched != text_ || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto& key = *static_cast<QKeyEvent*>(event);
  // Held in 64 bits so that ten times a large increment, or its negative, cannot overflow before
  // Step limits the sum.
  const int64_t increment = increment_;
  switch (key.key()) {
    case Qt::Key_Up:
      Step(increment);
      break;
    case Qt::Key_Down:
      Step(-increment);
      break;
    case Qt::Key_PageUp:
      Step(10 * increment);
      break;
    case Qt::Key_PageDown:
      Step(-10 * increment);
      break;
    default:
      // True from an event filter stops the event, hence the negation: a key that may not pass
      // never reaches the field.
      return !KeyPasses(key);
  }
  return false;
}

int NumberBox::ArrowWidth() const {
  return std::min(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) - 1, 21);
}

void NumberBox::resizeEvent(QResizeEvent*) {
  const int arrows = ArrowWidth();
  text_->setGeometry(0, 0, width(), height());
  // The field spans the whole box, so its right margin keeps the text from running under the
  // arrows lying on top of it.
  text_->setTextMargins(0, 0, arrows, 0);
  const int top = 2;
  const int total = height() - 4;
  up_->setGeometry(width() - arrows - 2, top, arrows, total / 2);
  // The lower arrow takes the odd pixel: a height of 19 leaves 15, split into 7 and 8.
  down_->setGeometry(width() - arrows - 2, top + total / 2, arrows, total - total / 2);
}

}  // namespace vorlane
