// Where a video window goes so that it neither covers the main window nor sits off the main
// window's screen. Pure geometry, in pixels.
#pragma once

#include <QPoint>
#include <QRect>

#include <vector>

namespace vorlane {

// The window's top left corner: where it is when it lies inside the screen clear of every
// rectangle of keepClear. Otherwise the first of these places that is clear, each moved inside the
// screen: right of `beside`, below `beside`; when neither is, right of `beside` moved inside.
QPoint PlaceClear(const QRect& window, const QRect& beside, const std::vector<QRect>& keepClear, const QRect& screen);

}  // namespace vorlane
