// Twips, the unit of the program's form measures: 15 to a logical pixel. Widgets-free.
#pragma once

#include <QRect>

class QWidget;

namespace vorlane {

struct Twips {
  static constexpr int kPerPixel = 15;

  // Whole pixels, halves to even (2.5 px -> 2, 3.5 px -> 4).
  static int ToPixels(double twips);
  static double FromPixels(double pixels) { return pixels * kPerPixel; }
  // A control's place and size given in twips.
  static QRect ToPixels(double left, double top, double width, double height) {
    return QRect(ToPixels(left), ToPixels(top), ToPixels(width), ToPixels(height));
  }
};

// The size rounded down to whole pixels, in twips: RoundToPixels(100) = 90, (-1) = -15.
float RoundToPixels(float twips);

// The outer size that gives a form the wanted inner size. Qt sizes the inner area itself, so this
// is the wanted size rounded down to whole pixels.
float FormWidthForClient(const QWidget* form, float clientWidth);
float FormHeightForClient(const QWidget* form, float clientHeight);

}  // namespace vorlane
