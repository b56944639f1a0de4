// "Video Input Configuration" (the input, and the standard of an analogue one) and "TV Tuner
// Configuration" (frequency and standard of the tuner input). The choice is read after OK.
#pragma once

#include <QDialog>

#include <cstdint>
#include <optional>

#include "wdm/device_dialogs.h"

class QComboBox;
class QSpinBox;

namespace vorlane {

// The standards a node offers, filtered by what an input supports (all when `supported` is 0).
void ListStandards(V4l2Io& io, int fd, uint64_t supported, uint64_t current, QComboBox& box);

class InputDialog final : public QDialog {
 public:
  explicit InputDialog(ConfigurableDevice& device, QWidget* parent = nullptr);
  uint32_t Input() const;
  // None for an input without standards.
  std::optional<uint64_t> Standard() const;

 private:
  void InputChanged();

  ConfigurableDevice& device_;
  QComboBox* input_;
  QComboBox* standard_;
};

class TunerDialog final : public QDialog {
 public:
  explicit TunerDialog(ConfigurableDevice& device, QWidget* parent = nullptr);
  // Sets frequency and standard on the device.
  void Apply();

 private:
  ConfigurableDevice& device_;
  uint32_t tuner_ = 0;
  QSpinBox* frequency_;
  QComboBox* standard_;
};

}  // namespace vorlane
