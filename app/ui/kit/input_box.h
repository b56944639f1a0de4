// InputBox: one row of a caption, a value control (text field or tick box) from ValueLeft to the
// right edge, and an optional wrapped description below that the row grows to fit.
// FormLine: the sunken separator line, two pixels high.
#pragma once

#include <QFrame>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace vorlane {

class InputBox : public QWidget {
  Q_OBJECT

 public:
  // A new row's caption is its name.
  explicit InputBox(const QString& name, QWidget* parent = nullptr);

  // 0 text field, 1 tick box; any other style shows neither.
  int32_t Style() const { return style_; }
  void SetStyle(int32_t style);
  // Twips from the left edge.
  float ValueLeft() const { return valueLeft_; }
  void SetValueLeft(float twips);
  QString Caption() const;
  void SetCaption(const QString& caption);
  QString Description() const;
  void SetDescription(const QString& description);
  // The text (style 0), whether the box is ticked (style 1), or empty.
  QVariant Value() const;
  void SetValue(const QVariant& value);

  QLineEdit* TextValue() const { return text_; }
  QCheckBox* TickValue() const { return tick_; }
  QLabel* DescriptionLabel() const { return description_; }

 signals:
  void Change();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Arrange();

  int32_t style_ = 0;
  float valueLeft_ = 1200;
  QLabel* caption_;
  QLineEdit* text_;
  QCheckBox* tick_;
  QLabel* description_;
};

class FormLine : public QFrame {
  Q_OBJECT

 public:
  explicit FormLine(QWidget* parent = nullptr);
};

}  // namespace vorlane
