#include "app/ui/video/window_placement.h"

#include <algorithm>

namespace vorlane {
namespace {

constexpr int kGap = 8;

bool Clear(const QRect& window, const std::vector<QRect>& keepClear) {
  return std::none_of(keepClear.begin(), keepClear.end(), [&](const QRect& other) { return other.intersects(window); });
}

// The window moved the least to lie inside the screen; a window larger than the screen keeps
// its top left corner on it.
QRect Inside(QRect window, const QRect& screen) {
  window.moveLeft(std::max(screen.left(), std::min(window.left(), screen.right() - window.width() + 1)));
  window.moveTop(std::max(screen.top(), std::min(window.top(), screen.bottom() - window.height() + 1)));
  return window;
}

}  // namespace

QPoint PlaceClear(const QRect& window, const QRect& beside, const std::vector<QRect>& keepClear, const QRect& screen) {
  if (screen.contains(window) && Clear(window, keepClear)) return window.topLeft();
  const QRect right = Inside(window.translated(beside.right() + 1 + kGap - window.left(), beside.top() - window.top()),
                             screen);
  if (Clear(right, keepClear)) return right.topLeft();
  const QRect below = Inside(
      window.translated(beside.left() - window.left(), beside.bottom() + 1 + kGap - window.top()), screen);
  if (Clear(below, keepClear)) return below.topLeft();
  return right.topLeft();
}

}  // namespace vorlane
