/*
 * Shows each configuration dialog through Run and carries an accepted choice on to the device. Run
 * takes the lock first and warns when it is held elsewhere, so callers see a blocked dialog and a
 * cancelled one alike, as false. The lock object lives only inside Run, so choices are applied
 * after it is gone.
 */
#include "wdm/dialogs/qt_device_dialogs.h"

#include <QMessageBox>

#include "wdm/dialogs/configuration_lock.h"
#include "wdm/dialogs/format_dialog.h"
#include "wdm/dialogs/frame_rate_dialog.h"
#include "wdm/dialogs/input_dialogs.h"
#include "wdm/dialogs/source_dialog.h"
#include "wdm/register.h"

namespace vorlane {

QtDeviceDialogs::QtDeviceDialogs(DialogHost host) : host_(std::move(host)) {
  // Defaults are filled in here so that Run can call both members unchecked; calling an empty
  // std::function throws.
  if (!host_.run) host_.run = [](QDialog& dialog) { return dialog.exec(); };
  if (!host_.warn)
    host_.warn = [](const QString& title, const QString& text) { QMessageBox::warning(nullptr, title, text); };
}

bool QtDeviceDialogs::Run(QDialog& dialog) {
  const ConfigurationLock lock;
  if (!lock.Held()) {
    host_.warn(QString::fromUtf8(kConfigurationLockTitle), QString::fromUtf8(kConfigurationLockText));
    return false;
  }
  return host_.run(dialog) == QDialog::Accepted;
}

void QtDeviceDialogs::ShowSource(ConfigurableDevice& device) {
  SourceDialog dialog(device);
  // Edits reached the device while the dialog was open, so anything but OK has to undo them.
  if (!Run(dialog)) dialog.Restore();
}

void QtDeviceDialogs::ShowFormat(ConfigurableDevice& device) {
  FormatDialog dialog(device);
  if (Run(dialog)) device.ChangeFormat(dialog.Chosen());
}

std::optional<int32_t> QtDeviceDialogs::ShowFrameRate(int32_t current) {
  FrameRateDialog dialog(current);
  if (!Run(dialog)) return std::nullopt;
  return dialog.Chosen();
}

void QtDeviceDialogs::ShowInput(ConfigurableDevice& device) {
  InputDialog dialog(device);
  if (Run(dialog)) device.ChangeInput(dialog.Input(), dialog.Standard());
}

void QtDeviceDialogs::ShowTuner(ConfigurableDevice& device) {
  TunerDialog dialog(device);
  if (Run(dialog)) dialog.Apply();
}

void RegisterWDMDeviceWithDialogs() {
  RegisterWDMDevice([] { return std::make_unique<QtDeviceDialogs>(); });
}

}  // namespace vorlane
