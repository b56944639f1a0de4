// The program's tool windows: the profile manager, the mask editor, the overlay settings window and
// the motion map. Each opens modeless; a second opening brings the open one forward.
#pragma once

#include <functional>
#include <string>

#include <QPointer>

#include "app/ui/tools/masks_set.h"
#include "app/ui/tools/motion_map.h"
#include "app/ui/tools/overlay_set.h"
#include "app/ui/tools/profiles_set.h"

namespace vorlane {

class CaptureSource;
class Engine;
class MainWindowControl;
class Settings;

struct ToolWindowServices {
  Settings* settings = nullptr;
  Engine* engine = nullptr;
  CaptureSource* capture = nullptr;
  MainWindowControl* main = nullptr;
  // Loads and applies the named profile.
  std::function<void(const std::string&)> switchProfile;
};

class ToolWindowSet {
 public:
  explicit ToolWindowSet(ToolWindowServices services) : services_(std::move(services)) {}
  ~ToolWindowSet();
  ToolWindowSet(const ToolWindowSet&) = delete;
  ToolWindowSet& operator=(const ToolWindowSet&) = delete;

  void ProfilesSet();
  void MasksSet();
  void OverlaySet();
  // Shows the motion map, loading it on the first showing; it stays loaded until the end.
  void MotionMap();

  // The open windows, or nullptr.
  vorlane::ProfilesSet* Profiles() const { return profiles_; }
  vorlane::MasksSet* Masks() const { return masks_; }
  MotionMapWindow* Map() const { return map_; }
  vorlane::OverlaySet* Overlay() const { return overlay_; }

 private:
  ToolWindowServices services_;
  QPointer<vorlane::ProfilesSet> profiles_;
  QPointer<vorlane::MasksSet> masks_;
  QPointer<MotionMapWindow> map_;
  QPointer<vorlane::OverlaySet> overlay_;
};

// Shows the window and brings it to the front.
void BringForward(QWidget& window);

}  // namespace vorlane
