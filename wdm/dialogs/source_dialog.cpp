/*
 * Builds one editor for each writable control whose value can be read, and writes every edit to
 * the device at once. The constructor records each value in initial_ before it connects the
 * editor, and Restore sends those values back through the same Apply. The buttons only end the
 * dialog: the code that ran it must call Restore when it was not accepted.
 */
#include "wdm/dialogs/source_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include <linux/videodev2.h>

#include <cstring>

#include "wdm/device_settings.h"

namespace vorlane {

SourceDialog::SourceDialog(ConfigurableDevice& device, QWidget* parent) : QDialog(parent), device_(device) {
  setWindowTitle(QStringLiteral("Video Source Configuration"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  V4l2Io& io = device.Io();
  const int fd = device.Node();
  for (const v4l2_query_ext_ctrl& control : WritableControls(io, fd)) {
    v4l2_control value{control.id, 0};
    // A control that cannot be read gets no row and no entry in initial_, so Restore leaves it
    // alone.
    if (io.Ioctl(fd, VIDIOC_G_CTRL, &value) != 0) continue;
    initial_[control.id] = value.value;
    const uint32_t id = control.id;
    // The length is bounded by the array, so a name that fills it without a terminator is still
    // read correctly.
    const QString name = QString::fromUtf8(control.name, static_cast<int>(strnlen(control.name, sizeof control.name)));
    QWidget* editor = nullptr;
    if (control.type == V4L2_CTRL_TYPE_BOOLEAN) {
      auto* box = new QCheckBox;
      box->setChecked(value.value != 0);
      // Connected after setChecked, so showing the present value does not write it back. The id is
      // captured by value because control ends with the loop pass.
      connect(box, &QCheckBox::toggled, this, [this, id](bool on) { Apply(id, on ? 1 : 0); });
      editor = box;
    } else if (control.type == V4L2_CTRL_TYPE_MENU || control.type == V4L2_CTRL_TYPE_INTEGER_MENU) {
      auto* box = new QComboBox;
      for (int64_t index = control.minimum; index <= control.maximum; ++index) {
        v4l2_querymenu item{};
        item.id = id;
        item.index = static_cast<uint32_t>(index);
        // Menus may have gaps. With indexes 0, 1 and 3 offered, index 3 lands in row 2, so the
        // index is kept as item data and rows are never used as values.
        if (io.Ioctl(fd, VIDIOC_QUERYMENU, &item) != 0) continue;
        const QString text = control.type == V4L2_CTRL_TYPE_MENU
                                 ? QString::fromUtf8(reinterpret_cast<const char*>(item.name))
                                 : QString::number(item.value);
        box->addItem(text, static_cast<int>(index));
      }
      box->setCurrentIndex(box->findData(value.value));
      // The activated signal comes only from the user's choice, not from setCurrentIndex.
      connect(box, &QComboBox::activated, this, [this, id, box](int) { Apply(id, box->currentData().toInt()); });
      editor = box;
    } else {
      auto* box = new QSpinBox;
      box->setRange(static_cast<int>(control.minimum), static_cast<int>(control.maximum));
      box->setSingleStep(static_cast<int>(control.step > 0 ? control.step : 1));
      box->setValue(value.value);
      connect(box, &QSpinBox::valueChanged, this, [this, id](int v) { Apply(id, v); });
      editor = box;
    }
    // Editor finds the widget again by this name.
    editor->setObjectName(QString::number(id));
    form->addRow(name, editor);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QWidget* SourceDialog::Editor(uint32_t id) const { return findChild<QWidget*>(QString::number(id)); }

void SourceDialog::Apply(uint32_t id, int32_t value) {
  v4l2_control control{id, value};
  device_.Io().Ioctl(device_.Node(), VIDIOC_S_CTRL, &control);
}

void SourceDialog::Restore() {
  for (const auto& [id, value] : initial_) Apply(id, value);
}

}  // namespace vorlane
