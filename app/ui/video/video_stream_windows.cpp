/*
 * Joins the live window, the motion window and the zoom view they share to the rest of the
 * program. A toolbar click arrives by key, changes the view's button state, a setting or a window,
 * or calls a tool or the engine; hooks on the view carry its changes back to the windows. Button
 * states live in the view, and the toolbars only copy them. The engine and the main window are
 * attached after construction, so both pointers are tested before use.
 */
#include "app/ui/video/video_stream_windows.h"

#include <QAction>
#include <QGroupBox>
#include <QScreen>

#include <algorithm>
#include <optional>

#include "app/engine/seams/capture_source.h"
#include "app/engine/seams/main_window_control.h"
#include "app/engine/seams/monitoring_engine.h"
#include "app/engine/seams/tool_windows.h"
#include "app/ui/forms/localise.h"
#include "app/settings/settings.h"
#include "app/common/message_box.h"
#include "app/ui/pages/settings_pages.h"
#include "app/ui/forms/twips.h"
#include "app/ui/video/window_placement.h"

namespace vorlane {

namespace {

// The zoom step of a zoom button's key.
std::optional<ZoomStep> StepOf(std::string_view key) {
  if (key == "zoomout") return ZoomStep::Out;
  if (key == "zoomnative") return ZoomStep::Native;
  if (key == "zoomin") return ZoomStep::In;
  return std::nullopt;
}

// Positions cross the VideoWindows interface in twips, while Qt works in pixels; this and PixelsOf
// are the two directions.
TwipsPoint TwipsOf(const QPoint& pixels) {
  return {static_cast<int32_t>(Twips::FromPixels(pixels.x())), static_cast<int32_t>(Twips::FromPixels(pixels.y()))};
}

QPoint PixelsOf(TwipsPoint twips) { return QPoint(Twips::ToPixels(twips.x), Twips::ToPixels(twips.y)); }

}  // namespace

// The view is declared before the windows, so it exists when they receive a reference to it and is
// destroyed after them. The hooks are set once both windows exist, because they dereference both.
VideoStreamWindows::VideoStreamWindows(VideoWindowServices services)
    : services_(services), view_(services.settings, services.capture, services.ptz) {
  monitor_ = std::make_unique<MonitorWindow>(services_.capture, view_);
  motion_ = std::make_unique<MotionWindow>(view_);

  view_.LayoutChanged = [this] {
    monitor_->ApplyLayout();
    motion_->ApplyLayout();
  };
  view_.ButtonsChanged = [this](Toolbar toolbar) {
    // The cast to the shared base class gives both branches of the conditional one type.
    VideoWindow& window = toolbar == Toolbar::Live ? static_cast<VideoWindow&>(*monitor_) : *motion_;
    window.Toolbar()->Mirror(view_, toolbar);
  };
  view_.PictureUpdated = [this] {
    if (motion_->isVisible()) motion_->DisplayFrame()->update();
  };
  monitor_->Toolbar()->Clicked = [this](std::string_view key, bool pressed) { LiveClicked(key, pressed); };
  motion_->Toolbar()->Clicked = [this](std::string_view key, bool) { MotionClicked(key); };
  monitor_->UserClose = [this] { CloseMonitorByUser(); };
  motion_->UserClose = [this] { CloseMotionByUser(); };
  motion_->VisibilityChanged = [this](bool visible) { view_.SetMotionWindowVisible(visible); };
  // Copies the view's present button states once, as the toolbars are built without them.
  monitor_->Toolbar()->Mirror(view_, Toolbar::Live);
  motion_->Toolbar()->Mirror(view_, Toolbar::Motion);
}

// Members are destroyed in reverse order: the motion window, the live window, then the view. The
// hooks go first, so that none can run against a member that is already gone.
VideoStreamWindows::~VideoStreamWindows() {
  view_.LayoutChanged = nullptr;
  view_.ButtonsChanged = nullptr;
  view_.PictureUpdated = nullptr;
  motion_->VisibilityChanged = nullptr;
}

// Only the address is kept, so the engine must live as long as a snapshot can be requested.
void VideoStreamWindows::AttachEngine(MonitoringEngine& engine) {
  engine_ = &engine;
  view_.AttachEngine(engine);
}

void VideoStreamWindows::Load() {
  LocaliseControls(monitor_.get());
  LocaliseControls(motion_.get());
  monitor_->SetLight(monitor_->Light());
}

void VideoStreamWindows::UnloadMotionWindow() { motion_->Unload(); }

void VideoStreamWindows::UnloadMonitorWindow() {
  monitor_->Unload();
  services_.capture.Disconnect();
}

// The motion window follows only while the "motion" button is pressed. This method leaves the
// button alone, so hiding and showing again can bring the motion window back.
void VideoStreamWindows::SetVisible(bool visible) {
  monitor_->setVisible(visible);
  ShowMotionWindow(visible && view_.Button(Toolbar::Live, "motion").pressed);
}

bool VideoStreamWindows::Visible() const { return monitor_->isVisible(); }

TwipsPoint VideoStreamWindows::MonitorWindowPosition() const { return TwipsOf(monitor_->pos()); }
// The live window is placed first and its frame read again after the move, since the motion window
// must clear the new position. With a live frame at x 608, 360 wide, the spot to its right is 608
// + 360 + 8 = 976. Without a screen nothing moves.
void VideoStreamWindows::PlaceBeside(const QWidget& main) {
  const QScreen* screen = main.screen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QRect mainFrame = main.frameGeometry();
  monitor_->move(PlaceClear(monitor_->frameGeometry(), mainFrame, {mainFrame}, area));
  const QRect live = monitor_->frameGeometry();
  motion_->move(PlaceClear(motion_->frameGeometry(), live, {mainFrame, live}, area));
}

void VideoStreamWindows::MoveMonitorWindow(TwipsPoint position) { monitor_->move(PixelsOf(position)); }
TwipsPoint VideoStreamWindows::MotionWindowPosition() const { return TwipsOf(motion_->pos()); }
void VideoStreamWindows::MoveMotionWindow(TwipsPoint position) { motion_->move(PixelsOf(position)); }

// A key missing from kLiveButtonKeys counts as Motion, even an unknown one, and a listed key is
// Live even if the motion toolbar has it too. The click handlers therefore name their toolbar
// themselves.
Toolbar VideoStreamWindows::ToolbarOf(std::string_view key) const {
  const bool live = std::find(kLiveButtonKeys.begin(), kLiveButtonKeys.end(), key) != kLiveButtonKeys.end();
  return live ? Toolbar::Live : Toolbar::Motion;
}

ToolbarButtonState VideoStreamWindows::Button(const std::string& key) const {
  return view_.Button(ToolbarOf(key), key);
}

void VideoStreamWindows::SetButtonPressed(const std::string& key, bool pressed) {
  view_.SetButtonPressed(ToolbarOf(key), key, pressed);
}

void VideoStreamWindows::SetButtonEnabled(const std::string& key, bool enabled) {
  view_.SetButtonEnabled(ToolbarOf(key), key, enabled);
}

void VideoStreamWindows::SetButtonVisible(const std::string& key, bool visible) {
  view_.SetButtonVisible(ToolbarOf(key), key, visible);
}

void VideoStreamWindows::Zoom(int32_t level) { view_.Zoom(level); }

// The view takes the picture before the live window is told that the frame changed.
void VideoStreamWindows::SetMotionFrame(MotionPictureRef picture) {
  view_.SetMotionFrame(picture);
  monitor_->FrameChanged();
}

void VideoStreamWindows::LiveClicked(std::string_view key, bool pressed) {
  if (std::optional<ZoomStep> step = StepOf(key)) {
    view_.ClickZoom(Toolbar::Live, *step);
  } else if (key == "audio") {
    view_.SetButtonPressed(Toolbar::Live, key, pressed);
    services_.settings.DetectionAudioAlarm = pressed;
  } else if (key == "motion") {
    view_.SetButtonPressed(Toolbar::Live, key, pressed);
    // The button keeps its pressed state even when the main window's stream box is unchecked; the
    // motion window then stays hidden.
    ShowMotionWindow(main_ && main_->ShowStreamChecked() && pressed);
  } else if (key == "motionmap") {
    services_.tools.MotionMap();
  } else if (key == "pantilt") {
    PanTiltClicked(pressed);
  }
  // Qt flips a checkable action by itself on a click, so the toolbar is set back to what the view
  // holds, for instance after a refused pan and tilt click.
  monitor_->Toolbar()->Mirror(view_, Toolbar::Live);
}

void VideoStreamWindows::PanTiltClicked(bool pressed) {
  Settings& settings = services_.settings;
  // Without a driver, pressing only asks the question: whatever the answer, the button ends up
  // released and PTZVisible is unchanged. Releasing skips this branch and unloads the PTZ window
  // as usual.
  if (settings.PTZDriver.empty() && pressed) {
    if (ShowMessage(kPTZNotConfigured, msgbox::kYesNo) == msgbox::kYes) ShowSettingsPage("PTZSet", 0);
    view_.SetButtonPressed(Toolbar::Live, "pantilt", false);
    return;
  }
  view_.SetButtonPressed(Toolbar::Live, "pantilt", pressed);
  settings.PTZVisible = pressed;
  if (pressed) services_.tools.PTZWindow();
  else services_.tools.UnloadPTZWindow();
}

void VideoStreamWindows::MotionClicked(std::string_view key) {
  if (std::optional<ZoomStep> step = StepOf(key)) {
    view_.ClickZoom(Toolbar::Motion, *step);
  } else if (key == "masks") {
    services_.tools.MasksSet();
  } else if (key == "snapshot") {
    // Before AttachEngine a snapshot click does nothing.
    if (engine_) engine_->RequestSnapshot();
  }
}

void VideoStreamWindows::ShowMotionWindow(bool show) {
  if (show) motion_->show();
  else motion_->hide();
}

// The "motion" button is not released here, unlike in CloseMotionByUser, so it still records that
// the motion window was wanted.
void VideoStreamWindows::CloseMonitorByUser() {
  if (main_) main_->SetShowStreamChecked(false);
  monitor_->hide();
  motion_->hide();
}

void VideoStreamWindows::CloseMotionByUser() {
  view_.SetButtonPressed(Toolbar::Live, "motion", false);
  motion_->hide();
}

}  // namespace vorlane
