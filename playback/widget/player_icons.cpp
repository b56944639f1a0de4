/*
 * Draws the button glyphs in code, so no image files are needed. Each glyph is laid out on a 16 by
 * 16 grid and scaled to the pixmap's size by the painter. PlayerIcon renders the glyph at 16 and
 * at 32 pixels, which lets Qt pick the closer one.
 */
#include "playback/widget/player_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace vorlane {
namespace {

void RightTriangle(QPainter& p, double left, double right) {
  p.drawPolygon(QPolygonF({QPointF(left, 3), QPointF(right, 8), QPointF(left, 13)}));
}

void LeftTriangle(QPainter& p, double left, double right) {
  p.drawPolygon(QPolygonF({QPointF(right, 3), QPointF(left, 8), QPointF(right, 13)}));
}

void Bar(QPainter& p, double x) { p.drawRect(QRectF(x, 3, 2, 10)); }

void LoopArrows(QPainter& p) {
  QPen pen(Qt::black, 1.6);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const QRectF circle(3, 3, 10, 10);
  // Qt counts angles in sixteenths of a degree, counterclockwise from three o'clock. The arcs run
  // from 20 to 160 and from 200 to 340 degrees, leaving gaps at both sides for the arrow heads.
  p.drawArc(circle, 20 * 16, 140 * 16);
  p.drawArc(circle, 200 * 16, 140 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawPolygon(QPolygonF({QPointF(1.5, 6), QPointF(6, 6), QPointF(3.5, 9.5)}));
  p.drawPolygon(QPolygonF({QPointF(10, 10), QPointF(14.5, 10), QPointF(12.5, 6.5)}));
}

QPixmap Draw(PlayerIconId id, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // At size 32 the factor is 2, so grid point (12, 8) lands on pixel (24, 16).
  p.scale(size / 16.0, size / 16.0);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  switch (id) {
    case PlayerIconId::Loop:
      LoopArrows(p);
      break;
    case PlayerIconId::PlayForwards:
      RightTriangle(p, 5, 12);
      break;
    case PlayerIconId::LastStill:
      RightTriangle(p, 3, 10);
      Bar(p, 11);
      break;
    case PlayerIconId::FirstStill:
      Bar(p, 3);
      LeftTriangle(p, 6, 13);
      break;
    case PlayerIconId::StepBack:
      LeftTriangle(p, 3, 10);
      Bar(p, 11);
      break;
    case PlayerIconId::StepForwards:
      Bar(p, 3);
      RightTriangle(p, 6, 13);
      break;
    case PlayerIconId::PlayBackwards:
      LeftTriangle(p, 4, 11);
      break;
    case PlayerIconId::Stop:
      p.drawRect(QRectF(4, 4, 8, 8));
      break;
  }
  return pixmap;
}

}  // namespace

QIcon PlayerIcon(PlayerIconId id) {
  QIcon icon;
  icon.addPixmap(Draw(id, 16));
  icon.addPixmap(Draw(id, 32));
  return icon;
}

}  // namespace vorlane
