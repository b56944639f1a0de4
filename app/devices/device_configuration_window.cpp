/*
 * Builds a window around a borrowed capture control, with a button for each known dialog and a
 * pair that ends the session. A dialog button opens its dialog on the control and then refreshes
 * which buttons show. Save and Cancel both just close the window; only the saved flag tells them
 * apart. The control must outlive the window, whose destructor still uses it.
 */
#include "app/devices/device_configuration_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "capture/capture_types.h"
#include "capture/vlframix.h"

namespace vorlane {
namespace {

struct DialogButton {
  int32_t dialog;
  const char* text;  // the dialog's own title
};

// DialogSource shows the same dialog as DialogFilter; a device has no display dialog.
constexpr DialogButton kDialogButtons[] = {
    {DialogFilter, "Video Source Configuration"}, {DialogPin, "Video Format Configuration"},
    {DialogFrameRate, "Video Capture Framerate"}, {DialogCrossBar, "Video Input Configuration"},
    {DialogTVTuner, "TV Tuner Configuration"},
};

}  // namespace

DeviceConfigurationWindow::DeviceConfigurationWindow(VLFramix& control, QWidget* parent)
    : QWidget(parent), control_(control) {
  setWindowTitle(QString::fromStdString("Vorlane device: " + control_.Driver()));
  auto* layout = new QVBoxLayout(this);
  control_.AutoSize(false);
  control_.setMinimumSize(320, 240);
  // Adding the control to the layout makes it a child of this window; the stretch of 1 gives the
  // preview the spare height.
  layout->addWidget(&control_, 1);
  auto* dialogs = new QHBoxLayout;
  for (const DialogButton& entry : kDialogButtons) {
    auto* button = new QPushButton(entry.text, this);
    connect(button, &QPushButton::clicked, this, [this, dialog = entry.dialog] {
      control_.ShowDialog(dialog);
      UpdateButtons();
    });
    dialogs->addWidget(button);
    buttons_.emplace_back(entry.dialog, button);
  }
  dialogs->addStretch(1);
  layout->addLayout(dialogs);
  layout->addWidget(new QLabel("Save keeps the device's settings in the profile.", this));
  auto* ending = new QHBoxLayout;
  ending->addStretch(1);
  auto* save = new QPushButton("Save", this);
  auto* cancel = new QPushButton("Cancel", this);
  connect(save, &QPushButton::clicked, this, [this] {
    // Set before close, so code that reacts to the closing already sees the result.
    saved_ = true;
    close();
  });
  connect(cancel, &QPushButton::clicked, this, &QWidget::close);
  ending->addWidget(save);
  ending->addWidget(cancel);
  layout->addLayout(ending);
  // Every button was created above, so those without a dialog on this device are hidden before the
  // window first appears.
  UpdateButtons();
}

DeviceConfigurationWindow::~DeviceConfigurationWindow() {
  // The control is not the window's to delete.
  control_.hide();
  // QWidget's destructor deletes its children, so the control has to be detached before that runs.
  control_.setParent(nullptr);
}

void DeviceConfigurationWindow::UpdateButtons() {
  for (const auto& [dialog, button] : buttons_) button->setHidden(!control_.HasDialog(dialog));
}

}  // namespace vorlane
