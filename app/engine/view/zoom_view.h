// ZoomView: the live and motion windows without their widgets. It keeps the live zoom and the
// motion window's zoom and centre, lays both windows out in pixels, holds the enabled and pressed
// states of both toolbars, and renders the zoomed motion picture with its overlay. The windows
// only mirror it, so the engine can read the zoomed picture without any window. Widgets-free.
#pragma once

#include <QImage>
#include <QSize>

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "app/engine/view/overlay.h"
#include "app/engine/seams/video_windows.h"

namespace vorlane {

class CaptureSource;
class DIBSection;
class MonitoringEngine;
class PTZController;
class Settings;

// Window measures in pixels.
inline constexpr int32_t kPictureTop = 42;           // the picture sits below the option frame
inline constexpr int32_t kPictureBorder = 4;         // two 2-pixel borders around a picture
inline constexpr int32_t kMinLiveInnerWidth = 206;   // the live window's narrowest inner width
inline constexpr int32_t kMinMotionInnerWidth = 133; // the motion window's narrowest inner width

// The live zoom levels the toolbars offer, and the wider range the motion level is kept in.
inline constexpr int32_t kMinLiveZoom = -3;
inline constexpr int32_t kMaxLiveZoom = 2;
inline constexpr int32_t kMinMotionZoom = -8;
inline constexpr int32_t kMaxMotionZoom = 8;

enum class Toolbar { Live, Motion };
enum class ZoomStep { Out, Native, In };

// The buttons of each toolbar, in toolbar order.
inline constexpr std::array<std::string_view, 7> kLiveButtonKeys = {"zoomout", "zoomnative", "zoomin", "audio",
                                                                    "motion",  "motionmap",  "pantilt"};
inline constexpr std::array<std::string_view, 5> kMotionButtonKeys = {"zoomout", "zoomnative", "zoomin", "masks",
                                                                      "snapshot"};

// The part of the picture that the display shows, in picture pixels.
struct SourceRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// The source of a display of dw x dh pixels at the level, around the centre: the size is the
// display's divided by 2^level, halves to even; the origin is kept inside the picture, and the
// rectangle is at least 1x1 and never larger than the picture. Empty for an empty picture.
SourceRect ZoomSource(int32_t dw, int32_t dh, int32_t level, int32_t centreX, int32_t centreY, int32_t pictureWidth,
                      int32_t pictureHeight);

// 2^level x pixels, rounded halves to even.
int32_t ZoomedPixels(int32_t level, int32_t pixels);

class ZoomView {
 public:
  ZoomView(Settings& settings, CaptureSource& capture, PTZController& ptz);
  ~ZoomView();
  ZoomView(const ZoomView&) = delete;
  ZoomView& operator=(const ZoomView&) = delete;

  // The engine is made after the windows; until it is attached there is no zoom-back to cancel,
  // no AVI to close and no PTZ timer to stop.
  void AttachEngine(MonitoringEngine& engine) { engine_ = &engine; }

  // --- Live window ---
  int32_t Zoomed() const { return zoomed_; }
  // Sets the live zoom; state receives the level after clamping to -3..2. The motion level keeps
  // its offset to the live level, less the automatic motion zoom a pending zoom-back would undo.
  void Zoom(int32_t& state);
  // The capture control's Resize: a new video size (or any zoom) sizes the control and closes a
  // time-span AVI; then both windows are laid out again.
  void CaptureResized(bool videoSizeChanged);
  // The live size of the capture control and the live window's inner size.
  QSize LiveControlSize() const { return liveControl_; }
  QSize LiveInnerSize() const { return liveInner_; }

  // --- Motion window ---
  int32_t ZoomLevel() const { return zoomLevel_; }
  // Stores the level, kept within -8..8, and redraws.
  void SetZoomLevel(int32_t level);
  int32_t CenterX() const { return centreX_; }
  int32_t CenterY() const { return centreY_; }
  void SetCenterX(int32_t x);
  void SetCenterY(int32_t y);
  void CenterOn(int32_t x, int32_t y);
  // The engine's motion picture, which the view only reads; it must outlive the view or be
  // replaced first.
  void SetMotionFrame(MotionPictureRef picture) { motionFrame_ = picture; }
  int32_t PictureWidth() const;
  int32_t PictureHeight() const;
  // Fits the display and the motion window to the zoomed picture; errors go to ReportError.
  void SizeForm();
  // Sizes, then redraws the display from the motion picture with the overlay on top; errors go
  // to ReportError and leave the last picture. Pixels are drawn only while the motion window is
  // visible or the zoomed picture is saved.
  void UpdateZoomed();
  // The display size with its border, the display's inner (picture) size, the window's inner size.
  QSize DisplaySize() const { return display_; }
  QSize DisplayInnerSize() const;
  QSize MotionInnerSize() const { return motionInner_; }
  // The zoomed picture with its overlay as the last redraw left it; null before the first.
  const QImage& ZoomedPicture() const { return picture_; }
  void SetMotionWindowVisible(bool visible);
  // A mouse press on the displayed picture, in pixels of its inner area.
  void PressAt(double x, double y);

  // --- Toolbars ---
  // The zoom buttons of either toolbar; the manual zoom cancels a pending zoom-back.
  void ClickZoom(Toolbar toolbar, ZoomStep step);
  ToolbarButtonState Button(Toolbar toolbar, std::string_view key) const;
  // Unknown keys change nothing.
  void SetButtonPressed(Toolbar toolbar, std::string_view key, bool pressed);
  void SetButtonEnabled(Toolbar toolbar, std::string_view key, bool enabled);
  void SetButtonVisible(Toolbar toolbar, std::string_view key, bool visible);

  // Raised when a size above changed, when a button state changed, and after each redraw.
  std::function<void()> LayoutChanged;
  std::function<void(Toolbar)> ButtonsChanged;
  std::function<void()> PictureUpdated;

 private:
  // The state of the key's button, or null for an unknown key.
  template <class Self>
  static auto* Find(Self& self, Toolbar toolbar, std::string_view key);
  void SetZoomButtons(Toolbar toolbar, bool out, bool native, bool in);
  void Render();
  void Draw(const SourceRect& source);
  void NotifyButtons(Toolbar toolbar);
  void NotifyLayout();

  Settings& settings_;
  CaptureSource& capture_;
  PTZController& ptz_;
  MonitoringEngine* engine_ = nullptr;

  int32_t zoomed_ = 0;
  QSize liveControl_{kPictureBorder, kPictureBorder};
  QSize liveInner_{kMinLiveInnerWidth, kPictureTop + kPictureBorder};

  int32_t zoomLevel_ = 0;
  int32_t centreX_ = 0;
  int32_t centreY_ = 0;
  MotionPictureRef motionFrame_;
  QSize display_{kPictureBorder, kPictureBorder};
  QSize motionInner_{kMinMotionInnerWidth, kPictureTop + kPictureBorder};
  bool motionVisible_ = false;

  // Reused from frame to frame: the display picture and the column and row tables.
  QImage picture_;
  std::vector<int32_t> columnOffsets_;
  std::vector<int32_t> rows_;
  TextPosition textPosition_;

  std::array<ToolbarButtonState, kLiveButtonKeys.size()> liveButtons_{};
  std::array<ToolbarButtonState, kMotionButtonKeys.size()> motionButtons_{};
};

}  // namespace vorlane
