// What the live and the motion window share: a fixed tool window with an option frame that holds
// the toolbar, the picture below it at kPictureTop, and a close box that only hides the window.
#pragma once

#include <QWidget>

#include <functional>
#include <span>

#include "app/ui/video/video_toolbar.h"

class QGroupBox;

namespace vorlane {

class VideoWindow : public QWidget {
 public:
  // The toolbar sits at toolbarPlace inside the option frame, both in pixels.
  VideoWindow(const QString& caption, const QString& frameCaption, std::span<const ToolbarButtonSpec> buttons,
              const QRect& toolbarPlace);

  QGroupBox* OptionsFrame() const { return optionsFrame_; }
  VideoToolbar* Toolbar() const { return toolbar_; }

  // Sets the inner size; the option frame spans the inner width.
  void SetInnerSize(const QSize& size);
  // Closes the window for good, as the shutdown does.
  void Unload();
  bool Unloaded() const { return unloaded_; }

  // Runs instead of closing when the user closes the window.
  std::function<void()> UserClose;
  // Runs when the window is shown or hidden.
  std::function<void(bool visible)> VisibilityChanged;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QGroupBox* optionsFrame_;
  VideoToolbar* toolbar_;
  bool unloading_ = false;
  bool unloaded_ = false;
};

}  // namespace vorlane
