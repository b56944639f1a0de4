// The main window "Main": logo, camera status and settings buttons, the tray icon and its menu,
// caption and titles, and the shutdown that its close request runs.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "app/engine/engine_timer.h"
#include "app/engine/keyboard_shortcuts.h"
#include "app/engine/seams/main_window_control.h"

class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QAction;
class QPushButton;

namespace vorlane {

class Log;

class TimespanRecorder;
class CaptureSource;
class MonitoringEngine;
class PTZController;
class Settings;
class SystemTray;
class ToolWindows;
class VideoWindows;
class WebServer;

// What the main window works with; every reference outlives the window.
struct MainServices {
  Settings& settings;
  MonitoringEngine& engine;
  VideoWindows& video;
  CaptureSource& capture;
  WebServer& web;
  PTZController& ptz;
  ToolWindows& tools;
  SystemTray& tray;
  // Saves the loaded profile; the shutdown's third step.
  std::function<void()> saveProfile;
  // Whether the desktop has a notification area; without one the tray setting counts as off.
  std::function<bool()> trayAvailable;
  // Called once the window has closed ("Vorlane closing" logged), and when the program ends at
  // once; the argument is the exit status.
  std::function<void(int status)> onEnded;
  // The shutdown retry timer; a Qt timer when none is given.
  std::unique_ptr<EngineTimer> shutDownTimer;
};

class Main final : public QWidget, public MainWindowControl, public ShortcutKeyTarget {
 public:
  static constexpr int kCamShapes = 22;
  static constexpr int kSettingButtons = 11;
  static constexpr const char* kShutDownPrompt = "Please enter the password to shutdown Vorlane";
  static constexpr const char* kRestorePrompt = "Please enter the password to restore Vorlane";

  explicit Main(MainServices services);
  ~Main() override;

  // MainWindowControl
  void UpdateTitle() override;
  void UpdateButtons() override;
  void SetMonitorCaption(const std::string& caption) override;
  bool ShowStreamChecked() const override;
  void SetShowStreamChecked(bool checked) override;
  void SetMarkerBorder(int index, uint32_t colour) override;
  void SetMarkerFill(int index, uint32_t colour) override;
  PixelRect Placement() const override;
  void SetPlacement(const PixelRect& rect) override;
  bool IsMinimised() const override;
  void Minimise() override;
  void BringToFront() override;
  void NudgeMouse() override;
  void HideTrayIcon() override;
  void EndProgram() override;

  // The built-in logo and icon "#101", or the branding file's pictures.
  void UpdateGraphics();
  // "Vorlane V 1.0 build 12.5".
  void SetVersionLabel();
  void SettingBtn_Click(int index);
  void SysTray_MouseDown(int button);
  void SysTray_DblClick();
  void PopupItemClick(int index);
  // A close request from SIGTERM or SIGINT: no password question; later ones change nothing.
  void RequestShutdownFromSignal();
  // Colours as the program stores them: red in the lowest byte.
  void SetCamShape(int index, uint32_t borderColour, uint32_t fillColour);

  // The effective tray setting: MainSystemTray, when the desktop has a notification area.
  bool UsesTray() const;
  bool Closed() const { return closed_; }
  EngineTimer& ShutDownTimer() { return *shutDownTimer_; }

  QPushButton* MonitorButton() const { return monitorButton_; }

  // What the keyboard shortcuts work.
  bool MonitorButtonEnabled() const override;
  void PressMonitorButton() override;
  void ToggleShowStream() override;
  QCheckBox* ShowStream() const { return showStream_; }
  QPushButton* SettingBtn(int index) const { return settingButtons_.at(index); }
  QFrame* CamShape(int index) const { return camShapes_.at(index); }
  QLabel* LogoFrame() const { return logoFrame_; }
  QLabel* Version() const { return version_; }
  QMenu* Popup() const { return popup_; }
  QAction* PopupItem(int index) const { return popupItems_.at(index); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildControls();
  bool AskPassword(const char* caption);
  void RunFirstShutdownSteps();
  void OpenWebView();
  void ShowLogWindow();
  void OnWindowStateChanged();

  MainServices services_;
  std::unique_ptr<EngineTimer> shutDownTimer_;
  QLabel* logoFrame_ = nullptr;
  QWidget* dummy_ = nullptr;
  QPushButton* monitorButton_ = nullptr;
  QCheckBox* showStream_ = nullptr;
  std::array<QFrame*, kCamShapes> camShapes_{};
  std::array<uint32_t, kCamShapes> camBorders_{};
  std::array<uint32_t, kCamShapes> camFills_{};
  std::array<QPushButton*, kSettingButtons> settingButtons_{};
  QLabel* version_ = nullptr;
  QPointer<Log> log_;
  QMenu* popup_ = nullptr;
  std::array<QAction*, 4> popupItems_{};
  bool shutdownFromSignal_ = false;
  bool closed_ = false;
  bool wasMinimised_ = false;
  bool ended_ = false;
};

}  // namespace vorlane
