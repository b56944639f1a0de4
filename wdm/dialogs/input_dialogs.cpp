/*
 * Two dialogs for choosing an input and for setting a TV tuner, sharing one routine that fills the
 * list of standards. InputDialog changes nothing on the device: its caller reads Input and
 * Standard after OK. TunerDialog writes to the node itself, but not before Apply is called. Both
 * read the node's current settings at construction to preselect them.
 */
#include "wdm/dialogs/input_dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include <linux/videodev2.h>

#include "wdm/device_settings.h"

namespace vorlane {
namespace {

// The layout hands the button box to the dialog, which then owns it.
QDialogButtonBox* AddButtons(QDialog& dialog, QVBoxLayout& layout) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout.addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

// A `supported` of 0 means no filter, and every standard the node enumerates is listed.
void ListStandards(V4l2Io& io, int fd, uint64_t supported, uint64_t current, QComboBox& box) {
  box.clear();
  for (uint32_t index = 0; index < 64; ++index) {
    v4l2_standard standard{};
    standard.index = index;
    if (io.Ioctl(fd, VIDIOC_ENUMSTD, &standard) != 0) break;
    // Ids are bit sets, so one shared bit is enough to list a standard.
    if (supported != 0 && (standard.id & supported) == 0) continue;
    box.addItem(QString::fromUtf8(reinterpret_cast<const char*>(standard.name)),
                QVariant::fromValue<qulonglong>(standard.id));
    // Adding to an empty box makes entry 0 current by itself, so index 0 does not prove a match.
    // The first match at index 1 or later is selected and then stays: matches at 2 and 4 leave 2.
    if ((standard.id & current) != 0 && box.currentIndex() < 1) box.setCurrentIndex(box.count() - 1);
  }
  // InputDialog::Standard reads this enabled state to tell whether there is a standard to return.
  box.setEnabled(box.count() > 0);
}

InputDialog::InputDialog(ConfigurableDevice& device, QWidget* parent) : QDialog(parent), device_(device) {
  setWindowTitle(QStringLiteral("Video Input Configuration"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  input_ = new QComboBox;
  input_->setObjectName(QStringLiteral("input"));
  // The position in the box is the input number that Input returns, so entries must not be sorted
  // or left out. The data is the input's set of standards, used by InputChanged.
  for (const v4l2_input& input : Inputs(device.Io(), device.Node()))
    input_->addItem(QString::fromUtf8(reinterpret_cast<const char*>(input.name)),
                    QVariant::fromValue<qulonglong>(input.std));
  int current = 0;
  device.Io().Ioctl(device.Node(), VIDIOC_G_INPUT, &current);
  input_->setCurrentIndex(current);
  form->addRow(QStringLiteral("Input"), input_);
  standard_ = new QComboBox;
  standard_->setObjectName(QStringLiteral("standard"));
  form->addRow(QStringLiteral("Standard"), standard_);
  // Fills the standards for the input shown first. The signal is connected afterwards, so the
  // selection above could not call this before standard_ existed.
  InputChanged();
  connect(input_, &QComboBox::currentIndexChanged, this, [this] { InputChanged(); });
  AddButtons(*this, *layout);
}

void InputDialog::InputChanged() {
  const uint64_t supported = input_->currentData().value<qulonglong>();
  v4l2_std_id current = 0;
  device_.Io().Ioctl(device_.Node(), VIDIOC_G_STD, &current);
  // This case must not reach ListStandards, which would take 0 as "no filter" and offer all
  // standards for an input that has none.
  if (supported == 0) {
    standard_->clear();
    standard_->setEnabled(false);
    return;
  }
  ListStandards(device_.Io(), device_.Node(), supported, current, *standard_);
}

// With no inputs listed the index is -1, and input 0 is returned.
uint32_t InputDialog::Input() const { return static_cast<uint32_t>(std::max(0, input_->currentIndex())); }

// Empty for an input without standards, so that the caller passes none on.
std::optional<uint64_t> InputDialog::Standard() const {
  if (!standard_->isEnabled() || standard_->currentIndex() < 0) return std::nullopt;
  return standard_->currentData().value<qulonglong>();
}

TunerDialog::TunerDialog(ConfigurableDevice& device, QWidget* parent) : QDialog(parent), device_(device) {
  setWindowTitle(QStringLiteral("TV Tuner Configuration"));
  V4l2Io& io = device.Io();
  const int fd = device.Node();
  uint64_t supported = 0;
  // Takes the first tuner input, whether or not it is the selected one. If there is none,
  // supported stays 0 and the list of standards is unfiltered.
  for (const v4l2_input& input : Inputs(io, fd)) {
    if (input.type != V4L2_INPUT_TYPE_TUNER) continue;
    tuner_ = input.tuner;
    supported = input.std;
    break;
  }
  v4l2_frequency frequency{};
  frequency.tuner = tuner_;
  io.Ioctl(fd, VIDIOC_G_FREQUENCY, &frequency);
  v4l2_std_id current = 0;
  io.Ioctl(fd, VIDIOC_G_STD, &current);

  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  frequency_ = new QSpinBox;
  frequency_->setObjectName(QStringLiteral("frequency"));
  // The upper end is the largest int, the limit of a spin box. In steps of 62.5 kHz, 1600 stands
  // for 100 MHz.
  frequency_->setRange(0, 0x7fffffff);
  frequency_->setValue(static_cast<int>(frequency.frequency));
  form->addRow(QStringLiteral("Frequency (62.5 kHz steps)"), frequency_);
  standard_ = new QComboBox;
  standard_->setObjectName(QStringLiteral("standard"));
  ListStandards(io, fd, supported, current, *standard_);
  form->addRow(QStringLiteral("Standard"), standard_);
  AddButtons(*this, *layout);
}

// Sets both values directly on the node and ignores errors. With no standard listed the index is
// -1, and the node's standard is left alone.
void TunerDialog::Apply() {
  v4l2_frequency frequency{};
  frequency.tuner = tuner_;
  frequency.type = V4L2_TUNER_ANALOG_TV;
  frequency.frequency = static_cast<uint32_t>(frequency_->value());
  device_.Io().Ioctl(device_.Node(), VIDIOC_S_FREQUENCY, &frequency);
  if (standard_->currentIndex() >= 0) {
    v4l2_std_id standard = standard_->currentData().value<qulonglong>();
    device_.Io().Ioctl(device_.Node(), VIDIOC_S_STD, &standard);
  }
}

}  // namespace vorlane
