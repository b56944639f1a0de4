// What the profile load and the engine ask of the main window. Widgets-free.
#pragma once

#include <cstdint>
#include <string>

namespace vorlane {

// A window's restored rectangle in pixels, right and bottom exclusive.
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

class MainWindowControl {
 public:
  virtual ~MainWindowControl() = default;

  virtual void UpdateTitle() = 0;
  virtual void UpdateButtons() = 0;
  // The caption of the monitor button and of the tray menu's first item.
  virtual void SetMonitorCaption(const std::string& caption) = 0;
  virtual bool ShowStreamChecked() const = 0;
  // The activity markers CamShape(0..21); colours as stored, red in the lowest byte.
  virtual void SetMarkerBorder(int index, uint32_t colour) = 0;
  virtual void SetMarkerFill(int index, uint32_t colour) = 0;
  // Ticks or clears the check box without running its click action.
  virtual void SetShowStreamChecked(bool checked) = 0;

  virtual PixelRect Placement() const = 0;
  // Places the window's restored rectangle; window systems that place windows themselves ignore it.
  virtual void SetPlacement(const PixelRect& rect) = 0;
  virtual bool IsMinimised() const = 0;
  virtual void Minimise() = 0;
  // Restores the window when minimised and brings it to the front.
  virtual void BringToFront() = 0;
  // Moves the mouse pointer a little, so an idle or blanked screen wakes up.
  virtual void NudgeMouse() {}
  // Removes the tray icon.
  virtual void HideTrayIcon() = 0;
  // Ends the program at once, without the shutdown steps.
  virtual void EndProgram() = 0;
};

}  // namespace vorlane
