// The configuration dialogs of a video device in Qt Widgets. Each runs through the host's runner
// (QDialog::exec unless a test answers it) while the per-user configuration lock is held; when
// another dialog holds it, the host's warning shows the lock message instead.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

#include "wdm/device_dialogs.h"

namespace vorlane {

inline constexpr const char* kConfigurationLockTitle = "Vorlane Video Capture";
inline constexpr const char* kConfigurationLockText =
    "The dialog box cannot be displayed, because an existing configuration dialog box is open elsewhere. Please "
    "close all other video device configuration dialogs and try again";

struct DialogHost {
  // Shows the dialog modally; QDialog::Accepted or Rejected.
  std::function<int(QDialog&)> run;
  std::function<void(const QString& title, const QString& text)> warn;
};

class QtDeviceDialogs final : public DeviceDialogs {
 public:
  // Empty members of host mean exec() and a warning message box.
  explicit QtDeviceDialogs(DialogHost host = {});

  void ShowSource(ConfigurableDevice& device) override;
  void ShowFormat(ConfigurableDevice& device) override;
  std::optional<int32_t> ShowFrameRate(int32_t current) override;
  void ShowInput(ConfigurableDevice& device) override;
  void ShowTuner(ConfigurableDevice& device) override;

 private:
  // Runs the dialog under the lock; false when the lock was taken elsewhere or it was cancelled.
  bool Run(QDialog& dialog);

  DialogHost host_;
};

// Registers WDMDevice with these dialogs.
void RegisterWDMDeviceWithDialogs();

}  // namespace vorlane
