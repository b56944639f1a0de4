// NumberBox: a one-line field for a whole number within limits, with spin arrows inside its right
// edge and an optional unit after the number.
#pragma once

#include <cstdint>
#include <string>

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace vorlane {

class NumberBox : public QWidget {
  Q_OBJECT

 public:
  explicit NumberBox(QWidget* parent = nullptr);

  int32_t Value() const { return value_; }
  void SetValue(int32_t value);
  int32_t Max() const { return max_; }
  // Raises ComError 380 when the new maximum is not above Min.
  void SetMax(int32_t max);
  int32_t Min() const { return min_; }
  // Raises ComError 380 when the new minimum is not below Max.
  void SetMin(int32_t min);
  int32_t Increment() const { return increment_; }
  void SetIncrement(int32_t increment) { increment_ = increment; }
  std::string Suffix() const { return suffix_; }
  void SetSuffix(const std::string& suffix);
  // 0x00BBGGRR, or a system colour 0x800000nn.
  int32_t ForeColor() const { return foreColor_; }
  void SetForeColor(int32_t colour);
  bool Enabled() const { return isEnabled(); }
  void SetEnabled(bool enabled) { setEnabled(enabled); }
  QFont Font() const;
  void SetFont(const QFont& font);
  // 0 left, 1 right, 2 centre.
  int16_t Alignment() const { return alignment_; }
  void SetAlignment(int16_t alignment);
  bool Locked() const;
  void SetLocked(bool locked);
  std::string ToolTipText() const;
  void SetToolTipText(const std::string& text);

  // Writes Value + amount (Value - amount) into the field, held to the 32-bit range, and returns
  // the Value the change handling made of it.
  int32_t Increase(int32_t amount);
  int32_t Decrease(int32_t amount);

  // The text field, for the events the container handles itself.
  QLineEdit* TextC() const { return text_; }

  // What the box showed the user (as a tooltip under the field) when the number typed was outside
  // Min..Max and the nearest allowed value took its place; empty after an edit within the limits.
  const std::string& RangeNotice() const { return notice_; }

 signals:
  void Change();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Reads the text, holds the number to the limits and writes it back with the suffix.
  void HandleChange();
  // Shows (changed) or clears the notice that a typed number was replaced by the nearest allowed one.
  void ShowRangeNotice(bool changed);
  void Step(int64_t amount);
  int ArrowWidth() const;

  QLineEdit* text_;
  QToolButton* up_;
  QToolButton* down_;
  int32_t value_ = 0;
  int32_t max_ = 2147483647;
  int32_t min_ = 0;
  int32_t increment_ = 1;
  std::string suffix_;
  int32_t foreColor_ = static_cast<int32_t>(0x80000008);
  int16_t alignment_ = 0;
  bool busy_ = false;
  std::string notice_;
};

}  // namespace vorlane
