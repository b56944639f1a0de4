/*
 * Renders a window into a pixmap and writes it as a PNG, after event passes that let pending
 * layout and painting take effect first.
 */
#include "app/ui/windows/window_shot.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

namespace vorlane {

bool SaveWindowShot(QWidget& window, const std::string& path, int eventPasses) {
  for (int i = 0; i < eventPasses; ++i) QApplication::processEvents();
  const QPixmap shot = window.grab();
  const bool saved = !shot.isNull() && shot.save(QString::fromStdString(path), "PNG");
  std::printf("%s: %dx%d\n", path.c_str(), shot.width(), shot.height());
  return saved;
}

}  // namespace vorlane
