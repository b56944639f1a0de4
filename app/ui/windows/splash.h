// The start-up picture: ours, or the branding picture the caller names.
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "app/ui/services/ui_timer.h"

class QLabel;

namespace vorlane {

class Splash : public QWidget {
 public:
  // Our picture's size in pixels.
  static constexpr int kWidth = 272;
  static constexpr int kHeight = 144;

  // brandingPicture "" or a file that does not exist keeps our picture; a file that is no picture
  // leaves the box empty. The window is centred on the screen at the picture's size.
  explicit Splash(const std::string& brandingPicture = "", std::unique_ptr<UiTimer> unloadTimer = nullptr);

  // Unloads the window one second later.
  void EnableUnloadTimer();
  QLabel* Graphic() const { return graphic_; }

 private:
  QLabel* graphic_;
  std::unique_ptr<UiTimer> unloadTimer_;
};

}  // namespace vorlane
