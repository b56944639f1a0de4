// The PTZ pad: a small tool window that steers the camera through the program's PTZ controller
// (eight directions and home, zoom in and out, presets) and opens the two PTZ settings pages.
#pragma once

#include <QWidget>
#include <array>

class QMenu;
class QToolButton;
class QPushButton;

namespace vorlane {

class MonitoringEngine;
class PTZController;
class Settings;
class VideoWindows;

struct PTZPadServices {
  Settings& settings;
  PTZController& ptz;
  // Its PTZTimer (the automatic return home) stops on every grid and zoom click.
  MonitoringEngine& engine;
  // The live window, whose "pantilt" button the pad releases as it unloads.
  VideoWindows& video;
};

class PTZWindow final : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kObjectName = "PTZWindow";

  explicit PTZWindow(PTZPadServices services, QWidget* parent = nullptr);

  // Enables the buttons by what the connected camera can do.
  void UpdateButtons();

  // The step in degrees of a move clicked with these keys held.
  static float StepFor(Qt::KeyboardModifiers modifiers);

  QToolButton* MoveButton(int index) const { return moveButtons_[static_cast<size_t>(index)]; }
  QToolButton* ZoomButton(int index) const { return zoomButtons_[static_cast<size_t>(index)]; }
  QPushButton* ShowSettingsButton() const { return showSettings_; }
  QPushButton* PresetsButton() const { return presets_; }
  // The pop-up menu as the last click on "&Presets" built it.
  QMenu* PresetsMenu() const { return menu_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void MoveClicked(int index);
  void ZoomClicked(int index);
  void PresetsClicked();
  void PresetChosen(int index);

  PTZPadServices services_;
  std::array<QToolButton*, 9> moveButtons_{};
  std::array<QToolButton*, 2> zoomButtons_{};
  QPushButton* showSettings_ = nullptr;
  QPushButton* presets_ = nullptr;
  QMenu* menu_ = nullptr;
};

}  // namespace vorlane
