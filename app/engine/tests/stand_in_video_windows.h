// Live and motion windows for tests and tools that run without a display: keeps their state and
// shows nothing.
#pragma once

#include <QImage>
#include <map>

#include "app/engine/seams/video_windows.h"
#include "imaging/dib_section.h"

namespace vorlane {

class StandInVideoWindows : public VideoWindows {
 public:
  static constexpr int32_t kMinZoom = -3;
  static constexpr int32_t kMaxZoom = 2;

  void Load() override { loaded_ = true; }
  void UnloadMotionWindow() override {}
  void UnloadMonitorWindow() override { loaded_ = false; }
  bool Loaded() const { return loaded_; }
  void SetVisible(bool visible) override { visible_ = visible; }
  bool Visible() const override { return visible_; }

  TwipsPoint MonitorWindowPosition() const override { return monitorPosition_; }
  void MoveMonitorWindow(TwipsPoint position) override { monitorPosition_ = position; }
  TwipsPoint MotionWindowPosition() const override { return motionPosition_; }
  void MoveMotionWindow(TwipsPoint position) override { motionPosition_ = position; }

  ToolbarButtonState Button(const std::string& key) const override;
  void SetButtonPressed(const std::string& key, bool pressed) override { buttons_[key].pressed = pressed; }
  void SetButtonEnabled(const std::string& key, bool enabled) override { buttons_[key].enabled = enabled; }
  void SetButtonVisible(const std::string& key, bool visible) override { buttons_[key].visible = visible; }

  void Zoom(int32_t level) override;
  int32_t MonitorZoom() const override { return monitorZoom_; }
  void SetMotionZoomLevel(int32_t level) override { motionZoom_ = level; }
  int32_t MotionZoomLevel() const override { return motionZoom_; }
  void CenterOn(int32_t x, int32_t y) override { centre_ = {x, y}; }
  TwipsPoint MotionCentre() const override { return centre_; }
  // Keeps the picture, which the engine owns and refills.
  void SetMotionFrame(MotionPictureRef picture) override {
    motionFrame_ = picture;
    ++framesShown_;
  }
  // The motion picture at 2^ZoomLevel (within the live window's range) with the overlay on top,
  // drawn on the first read after UpdateZoomed: headless, only DetectionSaveZoomed reads it.
  void UpdateZoomed() override { zoomedStale_ = !motionFrame_.IsEmpty(); }
  const QImage& ZoomedPicture() const override;
  void SetMotionLight(MotionLight light) override { light_ = light; }
  MotionLight Light() const { return light_; }
  int FramesShown() const { return framesShown_; }

 private:
  bool loaded_ = false;
  bool visible_ = false;
  TwipsPoint monitorPosition_;
  TwipsPoint motionPosition_;
  std::map<std::string, ToolbarButtonState> buttons_;
  int32_t monitorZoom_ = 0;
  int32_t motionZoom_ = 0;
  TwipsPoint centre_;
  int framesShown_ = 0;
  MotionPictureRef motionFrame_;
  mutable QImage zoomed_;
  mutable bool zoomedStale_ = false;
  MotionLight light_ = MotionLight::Grey;
};

}  // namespace vorlane
