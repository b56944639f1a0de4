// A small window over a connected local device: its preview, one button per configuration dialog
// the device offers, "Save" and "Cancel". The buttons follow the device: after each dialog they
// are shown or hidden again (another input may bring a tuner).
#pragma once

#include <QWidget>

#include <cstdint>
#include <utility>
#include <vector>

class QPushButton;

namespace vorlane {

class VLFramix;

class DeviceConfigurationWindow final : public QWidget {
 public:
  // The control stays the caller's; it is shown in the window while the window lives.
  explicit DeviceConfigurationWindow(VLFramix& control, QWidget* parent = nullptr);
  ~DeviceConfigurationWindow() override;

  // "Save" closed the window.
  bool Saved() const { return saved_; }

 private:
  void UpdateButtons();

  VLFramix& control_;
  std::vector<std::pair<int32_t, QPushButton*>> buttons_;  // dialog of the control, its button
  bool saved_ = false;
};

}  // namespace vorlane
