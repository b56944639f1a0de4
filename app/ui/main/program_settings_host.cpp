/*
 * Reads the live window, capture and engine state for a saved profile at each call and keeps no
 * copy. Window places come out in twips: places taken from Qt are converted from pixels here,
 * while those of the monitor and motion windows already arrive in twips. The log, motion map, PTZ
 * and playback windows are searched for among the application's top-level widgets, so an absent
 * one gives an empty result.
 */
#include "app/ui/main/program_settings_host.h"

#include <QApplication>

#include "app/engine/seams/capture_source.h"
#include "app/engine/seams/monitoring_engine.h"
#include "app/engine/seams/video_windows.h"
#include "app/ui/main/main_window.h"
#include "app/ui/playback/playback_window.h"
#include "app/ui/forms/twips.h"
#include "app/ui/windows/window_helpers.h"
#include "playback/widget/playback_control.h"

namespace vorlane {

namespace {

// The place in twips of the loaded top-level window of that name (without case).
std::optional<WindowPlace> PlaceOfWindow(const char* name) {
  // topLevelWidgets() lists hidden windows too, so a hidden one still yields its place; the first
  // match wins.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName().compare(name, Qt::CaseInsensitive) == 0) {
      QPoint at = window->pos();
      return WindowPlace{Twips::FromPixels(at.x()), Twips::FromPixels(at.y())};
    }
  }
  return std::nullopt;
}

WindowPlace PlaceOf(TwipsPoint point) { return {static_cast<double>(point.x), static_cast<double>(point.y)}; }

}  // namespace

// frameGeometry() counts the title bar and borders, which height() would leave out.
double ProgramSettingsHost::MainWindowHeight() const { return Twips::FromPixels(main_.frameGeometry().height()); }

std::optional<std::string> ProgramSettingsHost::ConnectedParameters() const {
  // Parameters count only while a device is connected; otherwise the result is empty.
  if (!engine_.State().DeviceConnected) return std::nullopt;
  return capture_.Parameters();
}

bool ProgramSettingsHost::ShowStreamTicked() const { return main_.ShowStreamChecked(); }
WindowPlace ProgramSettingsHost::MonitorWindowPlace() const { return PlaceOf(video_.MonitorWindowPosition()); }
WindowPlace ProgramSettingsHost::MotionWindowPlace() const { return PlaceOf(video_.MotionWindowPosition()); }
bool ProgramSettingsHost::MotionButtonPressed() const { return video_.Button("motion").pressed; }
int16_t ProgramSettingsHost::MonitorZoomed() const { return static_cast<int16_t>(video_.MonitorZoom()); }
int16_t ProgramSettingsHost::MotionZoomLevel() const { return static_cast<int16_t>(video_.MotionZoomLevel()); }
int32_t ProgramSettingsHost::MotionCenterX() const { return video_.MotionCentre().x; }
int32_t ProgramSettingsHost::MotionCenterY() const { return video_.MotionCentre().y; }
// A flag in a number: 1 while a zoom-back is pending, otherwise 0.
double ProgramSettingsHost::ZoomBackTime() const { return engine_.ZoomBackPending() ? 1 : 0; }
std::optional<PlaybackWindowState> ProgramSettingsHost::PlaybackWindow() const {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    // The vorlane:: prefix is needed because this method's own name hides the class here.
    auto* playback = qobject_cast<vorlane::PlaybackWindow*>(window);
    // An unloaded window can still be among the widgets, so it is passed over and the search goes
    // on.
    if (!playback || playback->Unloaded()) continue;
    const QPoint at = InnerPlace(*playback);
    return PlaybackWindowState{WindowPlace{Twips::FromPixels(at.x()), Twips::FromPixels(at.y())},
                               playback->Playback().Speed(), playback->Playback().LoopImages()};
  }
  return std::nullopt;
}

std::optional<WindowPlace> ProgramSettingsHost::LogWindowPlace() const { return PlaceOfWindow("Log"); }
std::optional<WindowPlace> ProgramSettingsHost::MotionMapPlace() const { return PlaceOfWindow("MotionMap"); }
std::optional<WindowPlace> ProgramSettingsHost::PTZWindowPlace() const { return PlaceOfWindow("PTZWindow"); }

RestoredRect ProgramSettingsHost::MainRestoredRect() const {
  // Left and top stay in pixels here, unlike the window places.
  PixelRect rect = main_.Placement();
  return {rect.left, rect.top};
}

double ProgramSettingsHost::TwipsPerPixelX() const { return Twips::kPerPixel; }
double ProgramSettingsHost::TwipsPerPixelY() const { return Twips::kPerPixel; }

}  // namespace vorlane
