/*
 * Builds the pad in code and turns its clicks into calls on the PTZ controller. A grid button's
 * index fixes its place, arrow and direction bits together, and the keys held at the click set the
 * step. Buttons are enabled once, at the end of the constructor, and afterwards only when
 * UpdateButtons is called again. The preset menu is filled anew at each click, and closing the pad
 * writes its position to the settings that the next pad starts from.
 */
#include "app/ui/ptz/ptz_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <cmath>
#include <exception>
#include <string>

#include "app/common/daily_log.h"
#include "app/common/message_box.h"
#include "app/engine/seams/monitoring_engine.h"
#include "app/engine/seams/ptz_controller.h"
#include "app/engine/seams/video_windows.h"
#include "app/settings/settings.h"
#include "app/ui/pages/settings_pages.h"
#include "app/ui/forms/twips.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {

// The middle of the 3 x 3 grid. MoveClicked handles it apart, so the 0 at this place in
// kDirections is never sent.
constexpr int kHomeIndex = 4;
// Grid index -> direction bits (up 1, down 2, left 4, right 8); the centre is home.
constexpr std::array<int32_t, 9> kDirections{5, 1, 9, 4, 0, 8, 6, 2, 10};
constexpr int32_t kCapabilityPan = 1;
constexpr int32_t kCapabilityTilt = 2;
constexpr int32_t kCapabilityZoom = 4;
constexpr int32_t kZoomIn = 1;
constexpr int32_t kZoomOut = 2;

// An arrow pointing along (dx, dy), each -1, 0 or 1, on a transparent square.
QIcon ArrowIcon(int dx, int dy) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(8, 8);
  // The arrow is drawn pointing right and then turned. Qt's y axis points down and positive angles
  // turn clockwise, so (0, 1) gives 90 degrees and points down, and (0, -1) gives -90 and points
  // up.
  painter.rotate(std::atan2(dy, dx) * 180 / M_PI);
  QPainterPath arrow;
  arrow.moveTo(7, 0);
  arrow.lineTo(0, -6);
  arrow.lineTo(0, -2);
  arrow.lineTo(-6, -2);
  arrow.lineTo(-6, 2);
  arrow.lineTo(0, 2);
  arrow.lineTo(0, 6);
  arrow.closeSubpath();
  painter.fillPath(arrow, Qt::black);
  return QIcon(pixmap);
}

// A plus (zoom in) or minus (zoom out) mark.
QIcon ZoomIcon(bool plus) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.fillRect(2, 7, 12, 3, Qt::black);
  if (plus) painter.fillRect(7, 2, 3, 12, Qt::black);
  return QIcon(pixmap);
}

}  // namespace

float PTZWindow::StepFor(Qt::KeyboardModifiers modifiers) {
  const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
  const bool shift = modifiers.testFlag(Qt::ShiftModifier);
  // Ctrl makes the step finer and Shift alone makes it coarser: 5 with no key, 25 with Shift, 1
  // with Ctrl and 0.1 with both.
  if (ctrl) return shift ? 0.1f : 1.0f;
  return shift ? 25.0f : 5.0f;
}

PTZWindow::PTZWindow(PTZPadServices services, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      services_(services) {
  setObjectName(kObjectName);
  // Qt deletes the pad once it has closed, so it must be created with new and pointers to it are
  // dead after that.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Vorlane - PTZ");
  setFixedSize(Twips::ToPixels(1815), Twips::ToPixels(1815));

  // Left edges of the columns and top edges of the rows, in twips. The 375 wide home button ends
  // at 480 + 375 = 855, where the third column starts.
  constexpr std::array<int, 3> kPlaces{120, 480, 855};
  for (int index = 0; index < 9; ++index) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString("MoveB%1").arg(index));
    const int row = index / 3;
    const int column = index % 3;
    if (index == kHomeIndex) {
      button->setText("H");
      button->setToolTip("Center the PTZ camera on its Home position");
      button->setGeometry(Twips::ToPixels(480, 480, 375, 375));
    } else {
      // Column and row less 1 give the arrow's direction. Index 5 is row 1, column 2, so (1, 0):
      // an arrow to the right, matching the 8 in kDirections.
      button->setIcon(ArrowIcon(column - 1, row - 1));
      button->setToolTip("Adjust the position of the PTZ camera");
      button->setGeometry(Twips::ToPixels(kPlaces[static_cast<size_t>(column)], kPlaces[static_cast<size_t>(row)], 360, 360));
    }
    connect(button, &QToolButton::clicked, this, [this, index] { MoveClicked(index); });
    moveButtons_[static_cast<size_t>(index)] = button;
  }
  for (int index = 0; index < 2; ++index) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString("Zoom%1").arg(index));
    button->setIcon(ZoomIcon(index == 0));
    button->setToolTip(index == 0 ? "Zoom in" : "Zoom out");
    button->setGeometry(Twips::ToPixels(1320, index == 0 ? 120 : 720, 375, 495));
    connect(button, &QToolButton::clicked, this, [this, index] { ZoomClicked(index); });
    zoomButtons_[static_cast<size_t>(index)] = button;
  }
  showSettings_ = new QPushButton("&Settings", this);
  showSettings_->setObjectName("ShowSettings");
  showSettings_->setGeometry(Twips::ToPixels(120, 1320, 780, 375));
  connect(showSettings_, &QPushButton::clicked, this, [] { ShowSettingsPage("PTZSet", 0); });
  presets_ = new QPushButton("&Presets", this);
  presets_->setObjectName("Presets");
  presets_->setGeometry(Twips::ToPixels(900, 1320, 795, 375));
  connect(presets_, &QPushButton::clicked, this, &PTZWindow::PresetsClicked);
  menu_ = new QMenu("Presets", this);
  menu_->setObjectName("mnuPresets");

  const Settings& settings = services_.settings;
  // Both values at 0 count as no stored place, and the pad is then centred.
  if (settings.PTZX != 0 || settings.PTZY != 0) {
    move(Twips::ToPixels(settings.PTZX), Twips::ToPixels(settings.PTZY));
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move((area.width() - width()) / 2, (area.height() - height()) / 2);
  }
  UpdateButtons();
}

void PTZWindow::UpdateButtons() {
  // Both start as false, so with no camera, or when reading its capabilities fails, the camera
  // buttons end up disabled.
  bool pad = false;
  bool zoom = false;
  try {
    if (services_.ptz.Connected()) {
      const int32_t capabilities = services_.ptz.Capabilities();
      // Pan or tilt alone is enough for the whole grid, home included. Capabilities of 5, pan and
      // zoom, enable both groups.
      pad = (capabilities & (kCapabilityPan | kCapabilityTilt)) != 0;
      zoom = (capabilities & kCapabilityZoom) != 0;
    }
  } catch (const std::exception& e) {
    WriteLog(std::string("PTZ capabilities could not be read: ") + e.what());
  }
  for (QToolButton* button : moveButtons_) button->setEnabled(pad);
  for (QToolButton* button : zoomButtons_) button->setEnabled(zoom);
  presets_->setEnabled(pad || zoom);
  showSettings_->setEnabled(true);
}

void PTZWindow::MoveClicked(int index) {
  if (index == kHomeIndex) {
    services_.ptz.Home();
  } else {
    services_.ptz.Move(kDirections[static_cast<size_t>(index)], StepFor(QGuiApplication::keyboardModifiers()));
  }
  // A pending return home would otherwise take the camera away from the position just chosen.
  services_.engine.PTZTimer().SetEnabled(false);
}

void PTZWindow::ZoomClicked(int index) {
  services_.ptz.Zoom(index == 0 ? kZoomIn : kZoomOut);
  services_.engine.PTZTimer().SetEnabled(false);
}

void PTZWindow::PresetsClicked() {
  // Clearing also deletes the old actions that the menu owns, and their connections with them, so
  // presets edited since the last click appear and none is listed twice.
  menu_->clear();
  QAction* home = menu_->addAction("&Home");
  connect(home, &QAction::triggered, this, [this] { PresetChosen(0); });
  // 0 is home, so the stored presets count from 1 in list order. The lambda below copies index,
  // which keeps each item's own number as the loop goes on.
  int index = 1;
  for (const PTZPreset& preset : services_.settings.PTZPresets) {
    QAction* item = menu_->addAction(QString::fromStdString(preset.Name));
    connect(item, &QAction::triggered, this, [this, index] { PresetChosen(index); });
    ++index;
  }
  menu_->addSeparator();
  QAction* edit = menu_->addAction("&Edit presets");
  connect(edit, &QAction::triggered, this, [] { ShowSettingsPage("PTZPresetSet", 0); });
  // popup returns at once; the choice arrives later through the action's triggered signal.
  menu_->popup(presets_->mapToGlobal(QPoint(0, presets_->height())));
}

// Goes to the preset and turns a failure into one log line and one message box, so the exceptions
// caught here do not reach Qt's event loop. Unlike moves and zooms, it leaves PTZTimer alone.
void PTZWindow::PresetChosen(int index) {
  std::string error;
  try {
    services_.ptz.GotoPreset(index);
    return;
  } catch (const ComError& e) {
    error = e.text;
  } catch (const std::exception& e) {
    error = e.what();
  }
  const std::string text = "PTZ preset " + std::to_string(index) + " failed: " + error;
  WriteLog(text);
  ShowMessage(text, msgbox::kCritical | msgbox::kOKOnly);
}

void PTZWindow::closeEvent(QCloseEvent* event) {
  // pos() includes the window frame, and so does the move() in the constructor, so the pad reopens
  // in the same place without shifting by its title bar.
  const QPoint at = pos();
  services_.settings.PTZX = static_cast<int32_t>(std::lround(Twips::FromPixels(at.x())));
  services_.settings.PTZY = static_cast<int32_t>(std::lround(Twips::FromPixels(at.y())));
  services_.video.SetButtonPressed("pantilt", false);
  QWidget::closeEvent(event);
}

}  // namespace vorlane
