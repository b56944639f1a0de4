/*
 * Draws small icons in code with QPainter, so no image files are needed. ToolbarPicture clears a
 * transparent square, turns on antialiasing and hands its painter to the one drawing that matches
 * the key; MotionLightPicture paints a shaded disc the same way on its own canvas. The drawings
 * share nothing but the ink and glass colours, and each sets the pen and brush it needs. Within a
 * drawing the order matters, because later shapes cover earlier ones.
 */
#include "app/ui/video/toolbar_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace vorlane {

namespace {

// The drawings use literal coordinates on a 16 x 16 grid, so changing this alone resizes the
// canvas without scaling what is drawn on it.
constexpr int kSide = 16;
const QColor kInk(40, 40, 48);
const QColor kGlass(200, 225, 250);

// A magnifying glass; the lens holds what `mark` draws around (6, 6).
template <class Mark>
void Magnifier(QPainter& p, Mark mark) {
  // The lens is a circle of radius 4.5 around (6, 6), so a mark that runs from 3.5 to 8.5 stays
  // inside the ring.
  p.setPen(QPen(kInk, 1.4));
  p.setBrush(kGlass);
  p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
  p.setPen(QPen(kInk, 2.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
  // Puts the thin pen back, or the mark would be drawn with the thick pen of the handle.
  p.setPen(QPen(kInk, 1.4));
  mark(p);
}

void Speaker(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(90, 90, 100));
  p.drawPolygon(QPolygonF({{2, 6}, {5, 6}, {9, 2.5}, {9, 13.5}, {5, 10}, {2, 10}}));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kInk, 1.2));
  // QPainter counts angles in sixteenths of a degree, anticlockwise from three o'clock. Starting
  // at -60 and spanning 120 degrees gives a wave that opens to the right, centred on the speaker's
  // axis.
  p.drawArc(QRectF(8, 5, 4, 6), -60 * 16, 120 * 16);
  p.drawArc(QRectF(8, 2.5, 7, 11), -60 * 16, 120 * 16);
}

void Runner(QPainter& p) {
  p.setPen(QPen(QColor(0, 110, 40), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(QColor(0, 110, 40));
  p.drawEllipse(QRectF(8.5, 1, 3.5, 3.5));
  p.setBrush(Qt::NoBrush);
  // The list type is spelled out because two bare points could also be read as the corners of a
  // QRectF, which QPolygonF accepts as well.
  p.drawPolyline(QPolygonF(QList<QPointF>{{9.5, 5.5}, {7.5, 10}}));           // body
  p.drawPolyline(QPolygonF({{4, 7}, {6.5, 5.5}, {9.5, 5.5}, {12, 8}}));  // arms
  p.drawPolyline(QPolygonF({{7.5, 10}, {10.5, 12}, {10, 15}}));  // front leg
  p.drawPolyline(QPolygonF({{7.5, 10}, {5.5, 13}, {2.5, 13.5}}));  // back leg
}

void Globe(QPainter& p) {
  p.setPen(QPen(QColor(20, 70, 140), 1));
  p.setBrush(QColor(120, 180, 235));
  const QRectF ball(1.5, 1.5, 13, 13);
  p.drawEllipse(ball);
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(5, 1.5, 6, 13));
  p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
  p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
  // The upper halves of a flat ellipse, from 0 to 180 degrees, bulge upwards; the next line takes
  // the lower half, from 180 to 360, for the southern parallel.
  p.drawArc(QRectF(2.5, 3.5, 11, 4), 0, 180 * 16);
  p.drawArc(QRectF(2.5, 8.5, 11, 4), 180 * 16, 180 * 16);
}

void PanTilt(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawPolygon(QPolygonF({{8, 0.5}, {11, 4}, {5, 4}}));
  p.drawPolygon(QPolygonF({{8, 15.5}, {11, 12}, {5, 12}}));
  p.drawPolygon(QPolygonF({{0.5, 8}, {4, 5}, {4, 11}}));
  p.drawPolygon(QPolygonF({{15.5, 8}, {12, 5}, {12, 11}}));
  // The painter still has no pen here, so the disc is a plain fill like the four arrows around it.
  p.setBrush(QColor(90, 140, 200));
  p.drawEllipse(QRectF(5.5, 5.5, 5, 5));
}

void MaskShapes(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(235, 235, 235));
  p.drawRect(QRectF(1.5, 2.5, 13, 11));
  // A pattern brush paints only its diagonal lines, so the light rectangle beneath shows between
  // them.
  p.setBrush(QBrush(QColor(200, 40, 40), Qt::BDiagPattern));
  p.drawRect(QRectF(4.5, 5.5, 7, 5));
}

void Camera(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(110, 110, 120));
  p.drawRoundedRect(QRectF(1.5, 4.5, 13, 9), 1.5, 1.5);
  p.drawRect(QRectF(5.5, 2.5, 5, 2));
  p.setBrush(kGlass);
  p.drawEllipse(QRectF(5, 6, 6, 6));
  p.setBrush(QColor(255, 230, 120));
  p.setPen(Qt::NoPen);
  p.drawRect(QRectF(11.5, 5.5, 2, 1.5));
}

// A slider with its knob: the playback controls.
void Controls(QPainter& p) {
  p.setPen(QPen(kInk, 1.4));
  p.drawLine(QPointF(1.5, 5), QPointF(14.5, 5));
  p.drawLine(QPointF(1.5, 11), QPointF(14.5, 11));
  p.setBrush(QColor(90, 140, 200));
  p.setPen(QPen(kInk, 1));
  p.drawRect(QRectF(4.5, 2.5, 3, 5));
  p.drawRect(QRectF(9.5, 8.5, 3, 5));
}

void Film(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(50, 50, 58));
  p.drawRect(QRectF(0.5, 3, 15, 10));
  p.setBrush(QColor(235, 235, 235));
  // Four holes along each edge, 3.7 apart: they start at x 1.5, 5.2, 8.9 and 12.6, and the last
  // ends at 14.6, inside the strip's right edge at 15.5.
  for (int i = 0; i < 4; ++i) {
    p.drawRect(QRectF(1.5 + 3.7 * i, 3.8, 2, 1.4));
    p.drawRect(QRectF(1.5 + 3.7 * i, 10.8, 2, 1.4));
  }
  p.setBrush(kGlass);
  p.drawRect(QRectF(1.5, 6, 6, 4));
  p.drawRect(QRectF(8.5, 6, 6, 4));
}

void Copy(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(1.5, 1.5, 8, 10));
  // Drawn second so that the front sheet hides the corner of the one behind it.
  p.setBrush(kGlass);
  p.drawRect(QRectF(6.5, 4.5, 8, 10));
}

void Printer(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4.5, 1.5, 7, 5));
  p.setBrush(QColor(160, 160, 170));
  p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
  // The printed sheet comes after the body because it overlaps the body's lower part, from y 10.5
  // to 12.5.
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4.5, 10.5, 7, 4));
}

void Video(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(110, 110, 120));
  p.drawRoundedRect(QRectF(1.5, 4.5, 9, 8), 1, 1);
  p.drawPolygon(QPolygonF({{10.5, 7}, {14.5, 4.5}, {14.5, 12.5}, {10.5, 10}}));
  p.setBrush(QColor(230, 40, 40));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(3, 6, 2.5, 2.5));
}

void Information(QPainter& p) {
  p.setPen(QPen(QColor(20, 70, 140), 1));
  p.setBrush(QColor(60, 120, 210));
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
  // With a round cap, a single point becomes a dot as wide as the pen.
  p.drawPoint(QPointF(8, 4.8));
  p.drawLine(QPointF(8, 7.5), QPointF(8, 11.5));
}

}  // namespace

QPixmap ToolbarPicture(std::string_view key) {
  QPixmap picture(kSide, kSide);
  // A new QPixmap has undefined contents, so it must be cleared first. A key that matches no
  // branch returns this blank picture.
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  if (key == "zoomout") {
    Magnifier(p, [](QPainter& q) { q.drawLine(QPointF(3.5, 6), QPointF(8.5, 6)); });
  } else if (key == "zoomin") {
    Magnifier(p, [](QPainter& q) {
      q.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
      q.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
    });
  } else if (key == "zoomnative") {
    // Two upright strokes with two dots between them, like the ratio 1:1.
    Magnifier(p, [](QPainter& q) {
      q.drawLine(QPointF(4.5, 4.5), QPointF(4.5, 8));
      q.drawPoint(QPointF(6, 5));
      q.drawPoint(QPointF(6, 7.5));
      q.drawLine(QPointF(7.5, 4.5), QPointF(7.5, 8));
    });
  } else if (key == "audio") {
    Speaker(p);
  } else if (key == "running") {
    Runner(p);
  } else if (key == "globe") {
    Globe(p);
  } else if (key == "pantilt") {
    PanTilt(p);
  } else if (key == "masks") {
    MaskShapes(p);
  } else if (key == "snapshot") {
    Camera(p);
  } else if (key == "settings") {
    Controls(p);
  } else if (key == "film") {
    Film(p);
  } else if (key == "copy") {
    Copy(p);
  } else if (key == "print") {
    Printer(p);
  } else if (key == "video") {
    Video(p);
  } else if (key == "info") {
    Information(p);
  }
  return picture;
}

// A value that is neither Green nor Red gives the grey lamp.
QPixmap MotionLightPicture(MotionLight light) {
  QColor colour = light == MotionLight::Green ? QColor(30, 200, 60)
                  : light == MotionLight::Red ? QColor(230, 30, 30)
                                              : QColor(150, 150, 150);
  QPixmap picture(15, 16);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  // The centre of the glow lies up and left of the disc's own centre at (7.5, 8), which makes the
  // lamp look lit from that side. Past the radius the gradient keeps its last, darker colour.
  QRadialGradient glow(QPointF(5.5, 6), 7.5);
  glow.setColorAt(0, colour.lighter(170));
  glow.setColorAt(1, colour.darker(115));
  p.setPen(QPen(colour.darker(170), 1));
  p.setBrush(glow);
  // With half of the 1 wide outline on each side, the disc covers x 0 to 15, exactly the picture's
  // width.
  p.drawEllipse(QRectF(0.5, 1, 14, 14));
  return picture;
}

}  // namespace vorlane
