/*
 * Asks for a stream rate in a plain text box and leaves the use of the number to the caller. The
 * text is not checked while it is typed; Chosen parses it afterwards and falls back on the rate
 * the dialog was opened with.
 */
#include "wdm/dialogs/frame_rate_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorlane {

FrameRateDialog::FrameRateDialog(int current, QWidget* parent) : QDialog(parent), current_(current) {
  setWindowTitle(QStringLiteral("Video Capture Framerate"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(QStringLiteral(
      "To adjust the performance of your capture device, you can adjust the stream framerate here. Note that this is "
      "the rate at which data will be streamed, not the rate at which captured images will be saved."));
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* group = new QGroupBox(QStringLiteral("Stream Framerate"));
  auto* row = new QHBoxLayout(group);
  box_ = new QLineEdit(QString::number(current));
  box_->setObjectName(QStringLiteral("rate"));
  row->addWidget(box_);
  row->addWidget(new QLabel(QStringLiteral("Frames Per Second")));
  layout->addWidget(group);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"));
  auto* close = new QPushButton(QStringLiteral("Close"));
  // Enter in the text box accepts the dialog.
  ok->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

int FrameRateDialog::Chosen() const {
  bool valid = false;
  const uint value = box_->text().toUInt(&valid, 10);
  // The upper bound keeps the conversion to int from turning negative. "3000000000" and "29.97"
  // both give the old rate, while "0" is returned as 0.
  return valid && value <= 0x7fffffff ? static_cast<int>(value) : current_;
}

}  // namespace vorlane
