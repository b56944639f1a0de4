/*
 * Lays out a form row whose text field and tick box both exist from the start; the style decides
 * which one is visible and which one Value and SetValue use. Setters that affect the layout, and
 * resize events, all go through Arrange, which places the children and then sets the row's own
 * height. Edits in either control come out as the one Change signal.
 */
#include "app/ui/kit/input_box.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

#include "app/ui/forms/fit_captions.h"
#include "app/ui/forms/twips.h"

namespace vorlane {

InputBox::InputBox(const QString& name, QWidget* parent)
    : QWidget(parent),
      caption_(new QLabel(name, this)),
      text_(new QLineEdit(this)),
      tick_(new QCheckBox(this)),
      description_(new QLabel(this)) {
  setObjectName(name);
  caption_->setObjectName("CaptionLabel");
  caption_->setGeometry(Twips::ToPixels(0, 0, 1215, 255));
  text_->setObjectName("TextValue");
  text_->setFixedHeight(Twips::ToPixels(285));
  tick_->setObjectName("TickValue");
  tick_->setFixedHeight(Twips::ToPixels(255));
  description_->setObjectName("DescriptionLabel");
  description_->setWordWrap(true);
  description_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setProperty(kArrangesItself, true);
  resize(Twips::ToPixels(4815), Twips::ToPixels(705));
  // textChanged also fires when SetValue alters the text, while the tick box's clicked fires for
  // user clicks but not for setChecked. Setting a value from code can therefore raise Change for
  // style 0 but not for style 1.
  connect(text_, &QLineEdit::textChanged, this, &InputBox::Change);
  connect(tick_, &QCheckBox::clicked, this, &InputBox::Change);
  Arrange();
}

void InputBox::SetStyle(int32_t style) {
  // Each control keeps its own value, so nothing is carried over when the style changes.
  style_ = style;
  Arrange();
}

void InputBox::SetValueLeft(float twips) {
  valueLeft_ = twips;
  Arrange();
}

QString InputBox::Caption() const { return caption_->text(); }
void InputBox::SetCaption(const QString& caption) {
  caption_->setText(caption);
  Arrange();
}
QString InputBox::Description() const { return description_->text(); }

void InputBox::SetDescription(const QString& description) {
  description_->setText(description);
  Arrange();
}

QVariant InputBox::Value() const {
  if (style_ == 0) return text_->text();
  if (style_ == 1) return tick_->isChecked();
  return {};
}

void InputBox::SetValue(const QVariant& value) {
  // With a style other than 0 or 1 the value is dropped.
  if (style_ == 0) text_->setText(value.toString());
  else if (style_ == 1) tick_->setChecked(value.toBool());
}

void InputBox::resizeEvent(QResizeEvent*) { Arrange(); }

void InputBox::Arrange() {
  text_->setVisible(style_ == 0);
  tick_->setVisible(style_ == 1);
  // A caption wider than its room takes the room it needs; the value control starts after it.
  caption_->resize(std::max(Twips::ToPixels(1215), caption_->sizeHint().width()), caption_->height());
  // If valueLeft_ comes to 80 pixels, the caption needs 100 and the gap is 4, the control starts
  // at 104; with a caption of 50 it starts at 80.
  const int left = std::max(Twips::ToPixels(valueLeft_), caption_->sizeHint().width() + Twips::ToPixels(60));
  for (QWidget* value : {static_cast<QWidget*>(text_), static_cast<QWidget*>(tick_)}) {
    // A row narrower than left gives the control width 0 rather than a negative one.
    value->setGeometry(left, 0, std::max(0, width() - left), value->height());
  }
  // Styles that show no control still reserve the text field's height.
  const int valueHeight = style_ == 1 ? tick_->height() : text_->height();
  int height = valueHeight;
  if (!description_->text().isEmpty()) {
    const int top = valueHeight + Twips::ToPixels(60);
    // The text wraps, so its height follows from the row's width and must be worked out again
    // whenever that changes.
    description_->setGeometry(0, top, width(), description_->heightForWidth(width()));
    description_->show();
    height = top + description_->height();
  } else {
    description_->hide();
  }
  // Resizing leads back into Arrange through resizeEvent. The width is passed unchanged, so the
  // next pass finds the same height and stops here.
  if (this->height() != height) resize(width(), height);
}

FormLine::FormLine(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::HLine);
  setFrameShadow(QFrame::Sunken);
  setFixedHeight(2);
}

}  // namespace vorlane
