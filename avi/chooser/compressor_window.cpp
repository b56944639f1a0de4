/*
 * Lays out the chooser window, presets it from the caller's record and turns the user's input back
 * into a record. The constructor builds the controls first, then fills and presets them, and
 * connects the signals last. From then on selected_ follows the list, while the slider is read
 * when OK is clicked and the frame-rate text only in TakeResult. The arrow buttons and the Up and
 * Down keys share one stepping method, and it parses the box with the same function as TakeResult.
 */
#include "avi/chooser/compressor_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

#include "avi/chooser/chooser_texts.h"

namespace vorlane {
namespace {

constexpr int kMinFrameRate = 1;
constexpr int kMaxFrameRate = 30;
constexpr int kMinQuality = 1;
constexpr int kMaxQuality = 10000;

// Places a control by the layout's dialog units (about 1.5 by 1.625 pixels at the usual font).
void Place(QWidget* widget, int x, int y, int width, int height) {
  // Multiplying before dividing drops the fraction only once: 253 units across give 379 pixels,
  // and 59 units down give 95.
  const auto px = [](int units) { return units * 3 / 2; };
  const auto py = [](int units) { return units * 13 / 8; };
  widget->setGeometry(px(x), py(y), px(width), py(height));
}

QFont PixelFont(int pixels) {
  QFont font = QApplication::font();
  font.setPixelSize(pixels);
  font.setWeight(QFont::Normal);
  return font;
}

}  // namespace

CompressorWindow::CompressorWindow(QWidget* parent, const std::vector<CodecEntry>& codecs,
                                   const CompressorChoice& record, int32_t quality, int32_t frameRate)
    : QDialog(parent), codecs_(codecs) {
  Build();
  for (const CodecEntry& codec : codecs_) list_->addItem(QString::fromUtf8(codec.name.c_str()));
  if (!codecs_.empty()) {
    selected_ = 0;
    if (record.valid) {
      for (size_t i = 0; i < codecs_.size(); ++i) {
        // The loop runs on after a match, so the last entry with the FourCC wins; without a match
        // row 0 stays selected.
        if (codecs_[i].fourCC == record.fourCC.substr(0, 4)) selected_ = static_cast<int>(i);
      }
    }
    list_->setCurrentRow(selected_);
  }
  ok_->setEnabled(!codecs_.empty());
  // A quality of 0 puts the slider at 1, and one of 20000 at 10000.
  slider_->setValue(std::clamp(static_cast<int>(std::min<int64_t>(quality, kMaxQuality)), kMinQuality, kMaxQuality));
  frameRateBox_->setText(QString::number(frameRate));

  // Connected after the preset, so selected_ had to be set by hand above. Qt passes -1 when no row
  // is current, which TakeResult checks for.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { selected_ = row; });
  connect(ok_, &QPushButton::clicked, this, [this] {
    // Stored only on OK; after a cancel quality_ is still 0.
    quality_ = slider_->value();
    accept();
  });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(up_, &QToolButton::clicked, this, [this] { StepFrameRate(1); });
  connect(down_, &QToolButton::clicked, this, [this] { StepFrameRate(-1); });
}

void CompressorWindow::Build() {
  const ChooserTexts& texts = ChooserTextsForLocale();
  setWindowTitle(texts.heading);
  // Given in pixels, unlike the controls: the rightmost ones end at 399 + 18 = 417 and the slider
  // at 112 + 131 = 243, so a control placed further out would be cut off.
  setFixedSize(420, 246);

  heading_ = new QLabel(texts.heading, this);
  Place(heading_, 3, 2, 238, 14);
  heading_->setFont(PixelFont(19));
  auto* icon = new QLabel(this);
  Place(icon, 253, 2, 20, 20);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MediaPlay).pixmap(30, 30));

  description_ = new QLabel(texts.description, this);
  Place(description_, 3, 26, 271, 32);
  description_->setWordWrap(true);

  compressorLabel_ = new QLabel(texts.compressor, this);
  Place(compressorLabel_, 3, 59, 178, 9);
  list_ = new QListWidget(this);
  Place(list_, 3, 71, 182, 78);
  // The buddy receives the focus when the label's & shortcut is pressed.
  compressorLabel_->setBuddy(list_);

  qualityLabel_ = new QLabel(texts.quality, this);
  Place(qualityLabel_, 193, 59, 33, 8);
  slider_ = new QSlider(Qt::Vertical, this);
  Place(slider_, 193, 69, 26, 81);
  slider_->setRange(kMinQuality, kMaxQuality);
  slider_->setSingleStep(1);
  slider_->setPageStep(1000);
  slider_->setTickInterval(1000);
  slider_->setTickPosition(QSlider::TicksBothSides);
  qualityLabel_->setBuddy(slider_);

  frameRateLabel_ = new QLabel(texts.frameRate, this);
  Place(frameRateLabel_, 227, 59, 48, 8);
  frameRateBox_ = new QLineEdit(this);
  Place(frameRateBox_, 228, 71, 38, 12);
  // Lets the window see the box's key presses before the box does.
  frameRateBox_->installEventFilter(this);
  frameRateLabel_->setBuddy(frameRateBox_);
  up_ = new QToolButton(this);
  up_->setArrowType(Qt::UpArrow);
  Place(up_, 266, 71, 12, 6);
  down_ = new QToolButton(this);
  down_->setArrowType(Qt::DownArrow);
  Place(down_, 266, 77, 12, 6);

  ok_ = new QPushButton(texts.ok, this);
  Place(ok_, 228, 88, 50, 13);
  ok_->setDefault(true);
  cancel_ = new QPushButton(texts.cancel, this);
  Place(cancel_, 228, 104, 50, 13);
  configure_ = new QPushButton(texts.configure, this);
  Place(configure_, 228, 120, 50, 13);
  configure_->setEnabled(false);
  about_ = new QPushButton(texts.about, this);
  Place(about_, 228, 136, 50, 13);
  about_->setEnabled(false);

  const QFont small = PixelFont(12);
  for (QWidget* widget : std::initializer_list<QWidget*>{description_, qualityLabel_, frameRateLabel_,
                                                         compressorLabel_, ok_, cancel_, configure_, about_}) {
    widget->setFont(small);
  }
}

void CompressorWindow::StepFrameRate(int step) {
  // The text is brought into range before the step is added, so "45" steps down to 29 and "x"
  // steps up to 2.
  const int rate = std::clamp(FrameRateFromText(frameRateBox_->text()) + step, kMinFrameRate, kMaxFrameRate);
  frameRateBox_->setText(QString::number(rate));
}

bool CompressorWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == frameRateBox_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      StepFrameRate(key == Qt::Key_Up ? 1 : -1);
      // True ends the event here, so the line edit never handles these two keys.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

int32_t CompressorWindow::FrameRateFromText(const QString& text) {
  const QString trimmed = text.trimmed();
  qsizetype end = 0;
  if (end < trimmed.size() && (trimmed[end] == '-' || trimmed[end] == '+')) ++end;
  // Remembers where the digits must start, so a lone sign counts as no number. The loop stops at
  // the first character that is not an ASCII digit: "12fps" leaves "12".
  const qsizetype digits = end;
  while (end < trimmed.size() && trimmed[end].isDigit() && trimmed[end].unicode() < 128) ++end;
  if (end == digits) return kMinFrameRate;
  bool ok = false;
  const qlonglong value = trimmed.left(end).toLongLong(&ok);
  // The text is a sign and digits by now, so a failed conversion means overflow, and the sign
  // tells which end of the range applies.
  if (!ok) return trimmed.startsWith('-') ? kMinFrameRate : kMaxFrameRate;  // too many digits
  return static_cast<int32_t>(std::clamp<qlonglong>(value, kMinFrameRate, kMaxFrameRate));
}

void CompressorWindow::TakeResult(CompressorChoice& record, int32_t& frameRate) const {
  frameRate = FrameRateFromText(frameRateBox_->text());
  if (selected_ < 0 || selected_ >= static_cast<int>(codecs_.size())) return;
  record.valid = true;
  record.fourCC = codecs_[static_cast<size_t>(selected_)].fourCC;
  record.keyFrameInterval = 0;
  record.dataRate = 0;
  // The record may come in with the settings of an earlier choice, which would not belong to the
  // codec just named.
  record.state.clear();
}

}  // namespace vorlane
