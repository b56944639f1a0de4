// "Video Format Configuration": pixel format, frame size, frame rate and, for an analogue input,
// the field. The choice is read after OK.
#pragma once

#include <QDialog>

#include "wdm/device_dialogs.h"

class QComboBox;
class QSpinBox;

namespace vorlane {

class FormatDialog final : public QDialog {
 public:
  explicit FormatDialog(ConfigurableDevice& device, QWidget* parent = nullptr);
  DeviceFormat Chosen() const;

 private:
  void ListSizes();

  ConfigurableDevice& device_;
  QComboBox* format_;
  QComboBox* size_;
  QSpinBox* rate_;
  QComboBox* field_;
  uint32_t currentField_ = 0;
};

}  // namespace vorlane
