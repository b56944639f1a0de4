// The live window and the motion window as the rest of the program drives them. Positions are in
// twips, zoom levels are powers of two. Widgets-free.
#pragma once

#include <cstdint>
#include <string>

#include "app/engine/motion_picture.h"

class QImage;

namespace vorlane {

struct TwipsPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// One toolbar button of either window: "motion", "pantilt", "audio", "motionmap" on the live
// window, "masks" and "snapshot" on the motion window.
// The live window's motion lamp: grey while not monitoring, green on quiet frames, red on triggers.
enum class MotionLight { Grey, Green, Red };

struct ToolbarButtonState {
  bool pressed = false;
  bool enabled = true;
  bool visible = true;
};

class VideoWindows {
 public:
  virtual ~VideoWindows() = default;

  // Loads both windows hidden; unloading the live window disconnects its capture control.
  virtual void Load() = 0;
  virtual void UnloadMotionWindow() = 0;
  virtual void UnloadMonitorWindow() = 0;
  // Shows or hides both windows.
  virtual void SetVisible(bool visible) = 0;
  virtual bool Visible() const = 0;

  virtual TwipsPoint MonitorWindowPosition() const = 0;
  virtual void MoveMonitorWindow(TwipsPoint position) = 0;
  virtual TwipsPoint MotionWindowPosition() const = 0;
  virtual void MoveMotionWindow(TwipsPoint position) = 0;

  virtual ToolbarButtonState Button(const std::string& key) const = 0;
  virtual void SetButtonPressed(const std::string& key, bool pressed) = 0;
  virtual void SetButtonEnabled(const std::string& key, bool enabled) = 0;
  virtual void SetButtonVisible(const std::string& key, bool visible) = 0;

  // The live window's zoom, clamped to -3..2.
  virtual void Zoom(int32_t level) = 0;
  virtual int32_t MonitorZoom() const = 0;
  virtual void SetMotionZoomLevel(int32_t level) = 0;
  virtual int32_t MotionZoomLevel() const = 0;
  // The motion window's centre in picture pixels.
  virtual void CenterOn(int32_t x, int32_t y) = 0;
  virtual TwipsPoint MotionCentre() const = 0;
  // The motion window's picture; the windows only read it, and it must outlive them or be replaced.
  virtual void SetMotionFrame(MotionPictureRef picture) = 0;
  virtual void UpdateZoomed() = 0;
  // The zoomed picture with its overlay as the last UpdateZoomed left it; null before the first.
  virtual const QImage& ZoomedPicture() const = 0;
  virtual void SetMotionLight(MotionLight light) = 0;
};

}  // namespace vorlane
