// "Video Source Configuration": one row for each control a user may set, applied to the device as
// it changes; Cancel puts back the values the dialog found.
#pragma once

#include <QDialog>

#include <cstdint>
#include <map>

#include "wdm/device_dialogs.h"

namespace vorlane {

class SourceDialog final : public QDialog {
 public:
  explicit SourceDialog(ConfigurableDevice& device, QWidget* parent = nullptr);
  // Sets every control back to the value it had when the dialog opened.
  void Restore();
  // The editor of a control (a QSpinBox, QCheckBox or QComboBox) named by the control's id.
  QWidget* Editor(uint32_t id) const;

 private:
  void Apply(uint32_t id, int32_t value);

  ConfigurableDevice& device_;
  std::map<uint32_t, int32_t> initial_;
};

}  // namespace vorlane
