// The live and the motion window as the program drives them: the zoom view they mirror, the
// toolbar actions, the close boxes and the unload at shutdown.
#pragma once

#include <memory>
#include <string_view>

#include "app/engine/seams/video_windows.h"
#include "app/engine/view/zoom_view.h"
#include "app/ui/video/monitor_window.h"
#include "app/ui/video/motion_window.h"

namespace vorlane {

class CaptureSource;
class MainWindowControl;
class MonitoringEngine;
class PTZController;
class Settings;
class ToolWindows;

// Every reference outlives the windows.
struct VideoWindowServices {
  Settings& settings;
  CaptureSource& capture;
  PTZController& ptz;
  ToolWindows& tools;
};

// The PTZ question when no driver is set up.
inline constexpr const char* kPTZNotConfigured = "PTZ is not yet configured.\r\nDo you want to configure it now?";

class VideoStreamWindows final : public VideoWindows {
 public:
  // Makes both windows, hidden.
  explicit VideoStreamWindows(VideoWindowServices services);
  ~VideoStreamWindows() override;

  // The engine and the main window are made after the windows.
  void AttachEngine(MonitoringEngine& engine);
  void AttachMain(MainWindowControl& main) { main_ = &main; }

  ZoomView& View() { return view_; }
  MonitorWindow& Monitor() { return *monitor_; }
  MotionWindow& Motion() { return *motion_; }

  // Moves the live and the motion window beside the main window, on its screen, where they would
  // cover it or lie off that screen; elsewhere they stay.
  void PlaceBeside(const QWidget& main);

  // VideoWindows
  void Load() override;
  void UnloadMotionWindow() override;
  void UnloadMonitorWindow() override;
  void SetVisible(bool visible) override;
  bool Visible() const override;
  TwipsPoint MonitorWindowPosition() const override;
  void MoveMonitorWindow(TwipsPoint position) override;
  TwipsPoint MotionWindowPosition() const override;
  void MoveMotionWindow(TwipsPoint position) override;
  ToolbarButtonState Button(const std::string& key) const override;
  void SetButtonPressed(const std::string& key, bool pressed) override;
  void SetButtonEnabled(const std::string& key, bool enabled) override;
  void SetButtonVisible(const std::string& key, bool visible) override;
  void Zoom(int32_t level) override;
  int32_t MonitorZoom() const override { return view_.Zoomed(); }
  void SetMotionZoomLevel(int32_t level) override { view_.SetZoomLevel(level); }
  int32_t MotionZoomLevel() const override { return view_.ZoomLevel(); }
  void CenterOn(int32_t x, int32_t y) override { view_.CenterOn(x, y); }
  TwipsPoint MotionCentre() const override { return {view_.CenterX(), view_.CenterY()}; }
  void SetMotionFrame(MotionPictureRef picture) override;
  void UpdateZoomed() override { view_.UpdateZoomed(); }
  const QImage& ZoomedPicture() const override { return view_.ZoomedPicture(); }
  void SetMotionLight(MotionLight light) override { monitor_->SetLight(light); }

 private:
  Toolbar ToolbarOf(std::string_view key) const;
  void LiveClicked(std::string_view key, bool pressed);
  void MotionClicked(std::string_view key);
  void PanTiltClicked(bool pressed);
  void ShowMotionWindow(bool show);
  void CloseMonitorByUser();
  void CloseMotionByUser();

  VideoWindowServices services_;
  MonitoringEngine* engine_ = nullptr;
  MainWindowControl* main_ = nullptr;
  ZoomView view_;
  std::unique_ptr<MonitorWindow> monitor_;
  std::unique_ptr<MotionWindow> motion_;
};

}  // namespace vorlane
