// The toolbar of a video window: one action per button, named by its key, with its tip, picture
// and kind. It mirrors the button states that ZoomView keeps and reports clicks by key.
#pragma once

#include <QToolBar>

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "app/engine/view/zoom_view.h"

namespace vorlane {

struct ToolbarButtonSpec {
  std::string_view key;
  const char* toolTip;
  std::string_view picture;
  bool toggle;
};

class VideoToolbar final : public QToolBar {
 public:
  VideoToolbar(std::span<const ToolbarButtonSpec> buttons, QWidget* parent);

  // The action of the key, or nullptr.
  QAction* Action(std::string_view key) const;
  // Enabled, pressed and visible as the view holds them.
  void Mirror(const ZoomView& view, Toolbar toolbar);

  // A click by the user: the key, and for a toggle its new pressed state.
  std::function<void(std::string_view key, bool pressed)> Clicked;
};

}  // namespace vorlane
