/*
 * Offers the formats, sizes and rates of the open node and hands the selection back as a
 * DeviceFormat. The constructor reads the current settings and preselects them. ListSizes refills
 * the size box whenever the pixel format changes, since sizes depend on it. Nothing is set on the
 * device here: the caller reads Chosen after OK and applies it.
 */
#include "wdm/dialogs/format_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include <linux/videodev2.h>

namespace vorlane {
namespace {

QString SizeText(uint32_t width, uint32_t height) { return QStringLiteral("%1 x %2").arg(width).arg(height); }

// Analogue means that the current input names at least one video standard or is a tuner. A failed
// query counts as not analogue, which hides the field choice.
bool AnalogueInput(V4l2Io& io, int fd) {
  int index = 0;
  if (io.Ioctl(fd, VIDIOC_G_INPUT, &index) != 0) return false;
  v4l2_input input{};
  input.index = static_cast<uint32_t>(index);
  return io.Ioctl(fd, VIDIOC_ENUMINPUT, &input) == 0 && (input.std != 0 || input.type == V4L2_INPUT_TYPE_TUNER);
}

}  // namespace

FormatDialog::FormatDialog(ConfigurableDevice& device, QWidget* parent) : QDialog(parent), device_(device) {
  setWindowTitle(QStringLiteral("Video Format Configuration"));
  V4l2Io& io = device.Io();
  const int fd = device.Node();
  v4l2_format current{};
  current.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  io.Ioctl(fd, VIDIOC_G_FMT, &current);
  // Kept for Chosen, which returns it unchanged when the field box is hidden.
  currentField_ = current.fmt.pix.field;
  v4l2_streamparm parm{};
  parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  // Shown when the node reports no frame interval; the numerator test also prevents a division by
  // zero.
  int rate = 10;
  if (io.Ioctl(fd, VIDIOC_G_PARM, &parm) == 0 && parm.parm.capture.timeperframe.numerator != 0)
    rate = static_cast<int>(parm.parm.capture.timeperframe.denominator / parm.parm.capture.timeperframe.numerator);

  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  format_ = new QComboBox;
  format_->setObjectName(QStringLiteral("format"));
  for (uint32_t index = 0; index < 64; ++index) {
    v4l2_fmtdesc description{};
    description.index = index;
    description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (io.Ioctl(fd, VIDIOC_ENUM_FMT, &description) != 0) break;
    format_->addItem(QString::fromUtf8(reinterpret_cast<const char*>(description.description)),
                     QVariant::fromValue(description.pixelformat));
  }
  // findData gives -1 for a format that was not enumerated; the first entry is then selected.
  format_->setCurrentIndex(std::max(0, format_->findData(QVariant::fromValue(current.fmt.pix.pixelformat))));
  form->addRow(QStringLiteral("Format"), format_);
  size_ = new QComboBox;
  size_->setObjectName(QStringLiteral("size"));
  form->addRow(QStringLiteral("Size"), size_);
  // Runs after size_ exists and before the signal is connected. The selection of the format above
  // therefore cannot reach ListSizes while size_ is still unset.
  ListSizes();
  // Matched by text, so the entries and this lookup must both use SizeText.
  size_->setCurrentIndex(std::max(0, size_->findText(SizeText(current.fmt.pix.width, current.fmt.pix.height))));
  connect(format_, &QComboBox::currentIndexChanged, this, [this] { ListSizes(); });
  rate_ = new QSpinBox;
  rate_->setObjectName(QStringLiteral("rate"));
  rate_->setRange(1, 30);
  // The spin box clamps to its range: a device running at 60 shows 30.
  rate_->setValue(rate);
  form->addRow(QStringLiteral("Frames per second"), rate_);
  // Gets the dialog as parent at once, unlike the other boxes, because it may never enter the
  // form; the dialog then still owns and deletes it.
  field_ = new QComboBox(this);
  field_->setObjectName(QStringLiteral("field"));
  field_->addItem(QStringLiteral("Both fields, interlaced"), V4L2_FIELD_INTERLACED);
  field_->addItem(QStringLiteral("Top field"), V4L2_FIELD_TOP);
  field_->addItem(QStringLiteral("Bottom field"), V4L2_FIELD_BOTTOM);
  // A current field other than these three, such as progressive, shows the first entry.
  field_->setCurrentIndex(std::max(0, field_->findData(currentField_)));
  if (AnalogueInput(io, fd)) form->addRow(QStringLiteral("Field"), field_);
  else field_->hide();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Clearing loses the previous selection, so after a change of format the first listed size is
// current.
void FormatDialog::ListSizes() {
  size_->clear();
  const uint32_t fourcc = format_->currentData().value<uint32_t>();
  for (uint32_t index = 0; index < 64; ++index) {
    v4l2_frmsizeenum size{};
    size.index = index;
    size.pixel_format = fourcc;
    if (device_.Io().Ioctl(device_.Node(), VIDIOC_ENUM_FRAMESIZES, &size) != 0) break;
    if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
      size_->addItem(SizeText(size.discrete.width, size.discrete.height),
                     QSize(static_cast<int>(size.discrete.width), static_cast<int>(size.discrete.height)));
    } else {
      // A range: its smallest and largest size.
      for (auto [w, h] : {std::pair{size.stepwise.min_width, size.stepwise.min_height},
                          std::pair{size.stepwise.max_width, size.stepwise.max_height}})
        size_->addItem(SizeText(w, h), QSize(static_cast<int>(w), static_cast<int>(h)));
      // A driver with a size range describes it in a single answer at index 0. A range of 160 x
      // 120 to 1920 x 1080 yields just these two entries.
      break;
    }
  }
}

DeviceFormat FormatDialog::Chosen() const {
  const QSize size = size_->currentData().toSize();
  // isHidden reports the explicit hide() of the constructor. isVisible would not do, as it is also
  // false for a shown box once the dialog has closed.
  const uint32_t field = field_->isHidden() ? currentField_ : field_->currentData().value<uint32_t>();
  return {format_->currentData().value<uint32_t>(), static_cast<uint32_t>(size.width()),
          static_cast<uint32_t>(size.height()), field, static_cast<uint32_t>(rate_->value()), 1};
}

}  // namespace vorlane
