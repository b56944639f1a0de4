// Draws the web server's logo, icons and status pictures and writes them as GIF files into the
// given folder (logo.gif, icons/*.gif, status/*.gif). The files are kept in the source tree;
// after a change here draw them again:
//   QT_QPA_PLATFORM=offscreen build/app/resources/draw_web_pictures app/resources/web
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "imaging/gif.h"

namespace {

const QColor kNavy(0x1f, 0x3f, 0x66);
const QColor kBlue(0x00, 0x66, 0xcc);
const QColor kPale(0xee, 0xf2, 0xf7);
const QColor kEdge(0x9a, 0xb0, 0xcc);
const QColor kRed(0xc8, 0x28, 0x28);
const QColor kGreen(0x2e, 0x8b, 0x3a);
const QColor kAmber(0xe0, 0x9a, 0x1a);

// 128 colours: greys, and each ink blended into white and into the pale button face, so that
// smoothed edges keep their shade.
QVector<QRgb> Palette() {
  QVector<QRgb> colours;
  // Steps of 17 run from 0 to 255. The greys give 16 entries, the five inks on two grounds in 11
  // steps give 110 and the two plain colours below bring the total to 128.
  for (int i = 0; i < 16; ++i) colours.push_back(qRgb(i * 17, i * 17, i * 17));
  for (const QColor& ink : {kNavy, kBlue, kRed, kGreen, kAmber}) {
    for (const QColor& ground : {QColor(Qt::white), kPale}) {
      for (int step = 0; step <= 10; ++step) {
        // Step 0 is the pure ink and step 10 the pure ground. Navy's red of 31 against white is
        // (31 * 5 + 255 * 5) / 10 = 143 at step 5.
        const auto mix = [&](int a, int b) { return (a * (10 - step) + b * step) / 10; };
        colours.push_back(qRgb(mix(ink.red(), ground.red()), mix(ink.green(), ground.green()), mix(ink.blue(), ground.blue())));
      }
    }
  }
  colours.push_back(kPale.rgb());
  colours.push_back(kEdge.rgb());
  while (colours.size() < 128) colours.push_back(qRgb(255, 255, 255));
  return colours;
}

bool WriteGif(const QImage& drawn, const QString& path) {
  const QVector<QRgb> palette = Palette();
  // ThresholdDither picks the nearest palette colour without spreading the error, so flat areas
  // stay free of speckles. The pixels become indexes into palette, so the encoder must get the
  // colours in the same order.
  const QImage indexed = drawn.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither);
  vorlane::GifImage gif(indexed.width(), indexed.height());
  for (int y = 0; y < indexed.height(); ++y) {
    // Rows are fetched one by one because QImage pads each to a multiple of four bytes; the
    // 181-pixel logo takes 184 per row.
    const uchar* row = indexed.constScanLine(y);
    for (int x = 0; x < indexed.width(); ++x) gif.At(x, y) = row[x];
  }
  std::vector<uint32_t> colours;
  for (const QRgb colour : palette) {
    // Red goes into the lowest byte, the reverse of QRgb: kBlue (0, 102, 204) becomes 0xcc6600.
    colours.push_back(static_cast<uint32_t>(qRed(colour) + 256 * qGreen(colour) + 65536 * qBlue(colour)));
  }
  const vorlane::Bytes bytes = vorlane::EncodeGif(gif, colours);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
         static_cast<qint64>(bytes.size());
}

QImage Canvas(int width, int height, const QColor& ground = Qt::white) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(ground);
  return image;
}

using Drawing = std::function<void(QPainter&)>;

QImage Draw(QImage image, const Drawing& draw) {
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  draw(painter);
  return image;
}

QFont Font(int pixels, bool bold) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

QPolygonF Triangle(QPointF tip, double width, double height, bool right) {
  // The base lies behind the tip, on the left for a triangle that points right: tip (15, 10),
  // width 9 and height 11 give a base at x 6 from y 4.5 to 15.5.
  const double back = right ? tip.x() - width : tip.x() + width;
  return QPolygonF({tip, QPointF(back, tip.y() - height / 2), QPointF(back, tip.y() + height / 2)});
}

// A 20 x 20 button face with the glyph on it.
QImage Button(const Drawing& glyph) {
  return Draw(Canvas(20, 20), [&](QPainter& painter) {
    painter.setPen(QPen(kEdge, 1));
    painter.setBrush(kPale);
    // The half-pixel inset centres the one-pixel outline on pixel 0 and pixel 19, so it stays
    // sharp and inside the canvas.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 19, 19), 3, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kNavy);
    glyph(painter);
  });
}

// Playback glyphs: bars and triangles along the middle row.
QImage PlayButton(const std::vector<QRectF>& bars, const std::vector<QPolygonF>& triangles) {
  return Button([&](QPainter& painter) {
    for (const QRectF& bar : bars) painter.drawRect(bar);
    for (const QPolygonF& triangle : triangles) painter.drawPolygon(triangle);
  });
}

// An arrow from the centre towards the direction (dx, dy), or the home glyph for (0, 0).
QImage PTZButton(int dx, int dy) {
  return Button([&](QPainter& painter) {
    // With the origin at the centre of the 20-pixel face, the shapes below use coordinates around
    // 0 and the arrow turns about its middle.
    painter.translate(10, 10);
    if (dx == 0 && dy == 0) {
      painter.drawPolygon(QPolygonF({QPointF(0, -6), QPointF(6, 0), QPointF(-6, 0)}));
      painter.drawRect(QRectF(-4, 0, 8, 5.5));
      // The door is painted in the face colour over the wall, so it looks cut out.
      painter.setBrush(kPale);
      painter.drawRect(QRectF(-1.2, 2, 2.4, 3.5));
      return;
    }
    // y grows downwards and rotate turns clockwise, so the signs agree: (0, -1) gives -90 degrees
    // and turns the right-pointing arrow up, (1, 1) gives 45 and points it down and right.
    const double angle = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 180.0 / M_PI;
    painter.rotate(angle);
    painter.drawPolygon(QPolygonF({QPointF(7, 0), QPointF(1, -5.5), QPointF(1, -2), QPointF(-6, -2),
                                   QPointF(-6, 2), QPointF(1, 2), QPointF(1, 5.5)}));
  });
}

// A 16 x 16 magnifier with a mark in its glass.
QImage Magnifier(const Drawing& mark) {
  return Draw(Canvas(16, 16), [&](QPainter& painter) {
    painter.setPen(QPen(kNavy, 2.2, Qt::SolidLine, Qt::RoundCap));
    // The handle is drawn before the glass, whose white fill then covers the round cap where it
    // reaches back over the rim at about (10, 10).
    painter.drawLine(QPointF(10.2, 10.2), QPointF(14.5, 14.5));
    painter.setPen(QPen(kNavy, 1.4));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(6.5, 6.5), 5, 5);
    painter.setPen(QPen(kBlue, 1.6));
    mark(painter);
  });
}

QImage Information() {
  return Draw(Canvas(16, 16), [](QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBlue);
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(8, 4.5), 1.3, 1.3);
    painter.drawRect(QRectF(6.9, 6.8, 2.2, 6));
  });
}

QImage Logo() {
  return Draw(Canvas(181, 61), [](QPainter& painter) {
    // An eye-shaped lens: the camera that watches.
    QPainterPath eye;
    // Two curves share the corners (6, 30) and (52, 30). A quadratic curve reaches half way to its
    // control point, so the lids peak at y 18 and 42 and leave room for the iris from 20 to 40.
    eye.moveTo(6, 30);
    eye.quadTo(29, 6, 52, 30);
    eye.quadTo(29, 54, 6, 30);
    painter.setPen(QPen(kNavy, 3));
    painter.setBrush(kPale);
    painter.drawPath(eye);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBlue);
    painter.drawEllipse(QPointF(29, 30), 10, 10);
    painter.setBrush(kNavy);
    painter.drawEllipse(QPointF(29, 30), 4.5, 4.5);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(26, 27), 2, 2);
    painter.setPen(kNavy);
    painter.setFont(Font(27, true));
    painter.drawText(QRectF(58, 6, 123, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vorlane"));
    painter.setPen(kBlue);
    painter.setFont(Font(11, false));
    painter.drawText(QRectF(60, 38, 121, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("video surveillance"));
  });
}

// A 352 x 288 status picture: a sign above a caption.
QImage Status(const QString& caption, const Drawing& sign) {
  return Draw(Canvas(352, 288, kPale), [&](QPainter& painter) {
    painter.setPen(QPen(kEdge, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(1, 1, 350, 286));
    // Signs draw around (0, 0), moved to the middle of the picture above the caption. save and
    // restore keep that shift and the sign's pen and brush from reaching the caption.
    painter.save();
    painter.translate(176, 120);
    sign(painter);
    painter.restore();
    painter.setPen(kNavy);
    painter.setFont(Font(20, true));
    painter.drawText(QRectF(0, 190, 352, 40), Qt::AlignCenter, caption);
  });
}

QImage InvalidSession() {
  return Status(QStringLiteral("Invalid session"), [](QPainter& painter) {
    painter.setPen(QPen(kRed, 10));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(0, 0), 44, 44);
    // The ends lie about 42 from the centre, within the ring's stroke from 39 to 49, so the bar
    // joins the ring without poking out.
    painter.drawLine(QPointF(-30, -30), QPointF(30, 30));
  });
}

QImage NoImages() {
  return Status(QStringLiteral("No more images"), [](QPainter& painter) {
    // Drawn in order from back to front: the sheet, the hills, the sun, and last the red stroke
    // that crosses them out.
    painter.setPen(QPen(kNavy, 4));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(-56, -40, 112, 80), 6, 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kEdge);
    painter.drawPolygon(QPolygonF({QPointF(-46, 30), QPointF(-14, -6), QPointF(10, 18), QPointF(22, 6), QPointF(46, 30)}));
    painter.setBrush(kAmber);
    painter.drawEllipse(QPointF(24, -16), 9, 9);
    painter.setPen(QPen(kRed, 6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(-62, -46), QPointF(62, 46));
  });
}

QImage PleaseWait() {
  return Status(QStringLiteral("Please wait"), [](QPainter& painter) {
    painter.setPen(Qt::NoPen);
    for (int dot = 0; dot < 12; ++dot) {
      // Dots sit 30 degrees apart and run clockwise from the top, so dot 3 is at (40, 0).
      const double turn = dot * 30.0 * M_PI / 180.0;
      // Integer division gives 0 for the first dot and 10 for the last. Dot 11 thus has the colour
      // of the background and leaves a gap, which makes the ring look as if it turns.
      const int shade = 10 * dot / 11;
      const auto mix = [&](int a, int b) { return (a * (10 - shade) + b * shade) / 10; };
      painter.setBrush(QColor(mix(kBlue.red(), kPale.red()), mix(kBlue.green(), kPale.green()), mix(kBlue.blue(), kPale.blue())));
      painter.drawEllipse(QPointF(40 * std::sin(turn), -40 * std::cos(turn)), 7, 7);
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  // Must exist before text is drawn. It also takes Qt's own options out of argc and argv, so the
  // count is checked after it.
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_web_pictures FOLDER\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  // mkpath makes missing parents as well and succeeds when the folder is already there, so drawing
  // again into the same folder works.
  if (!folder.mkpath(QStringLiteral("icons")) || !folder.mkpath(QStringLiteral("status"))) {
    std::fprintf(stderr, "cannot make the folders under %s\n", argv[1]);
    return 1;
  }
  const double mid = 10;
  const std::vector<std::pair<const char*, QImage>> pictures = {
      {"logo.gif", Logo()},
      {"icons/playstart.gif", PlayButton({QRectF(4, 5, 2, 10)}, {Triangle({6, mid}, 5, 10, false), Triangle({11, mid}, 5, 10, false)})},
      {"icons/playprev.gif", PlayButton({QRectF(5, 5, 2, 10)}, {Triangle({7, mid}, 7, 10, false)})},
      {"icons/playback.gif", PlayButton({}, {Triangle({5, mid}, 9, 11, false)})},
      {"icons/playstop.gif", PlayButton({QRectF(5.5, 5.5, 9, 9)}, {})},
      {"icons/playforward.gif", PlayButton({}, {Triangle({15, mid}, 9, 11, true)})},
      {"icons/playnext.gif", PlayButton({QRectF(13, 5, 2, 10)}, {Triangle({13, mid}, 7, 10, true)})},
      {"icons/playend.gif", PlayButton({QRectF(14, 5, 2, 10)}, {Triangle({9, mid}, 5, 10, true), Triangle({14, mid}, 5, 10, true)})},
      {"icons/zoomin.gif", Magnifier([](QPainter& p) { p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5)); p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9)); })},
      {"icons/zoom.gif", Magnifier([](QPainter& p) { p.drawLine(QPointF(4.5, 5.3), QPointF(8.5, 5.3)); p.drawLine(QPointF(4.5, 7.8), QPointF(8.5, 7.8)); })},
      {"icons/zoomout.gif", Magnifier([](QPainter& p) { p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5)); })},
      {"icons/info.gif", Information()},
      {"icons/ptzupleft.gif", PTZButton(-1, -1)},
      {"icons/ptzup.gif", PTZButton(0, -1)},
      {"icons/ptzupright.gif", PTZButton(1, -1)},
      {"icons/ptzleft.gif", PTZButton(-1, 0)},
      {"icons/ptzhome.gif", PTZButton(0, 0)},
      {"icons/ptzright.gif", PTZButton(1, 0)},
      {"icons/ptzdownleft.gif", PTZButton(-1, 1)},
      {"icons/ptzdown.gif", PTZButton(0, 1)},
      {"icons/ptzdownright.gif", PTZButton(1, 1)},
      {"status/invalid.gif", InvalidSession()},
      {"status/noimages.gif", NoImages()},
      {"status/pleasewait.gif", PleaseWait()},
  };
  for (const auto& [name, picture] : pictures) {
    // The first failure ends the run; pictures written before it stay.
    if (!WriteGif(picture, folder.filePath(QString::fromLatin1(name)))) {
      std::fprintf(stderr, "cannot write %s\n", name);
      return 1;
    }
  }
  return 0;
}
