/*
 * Renders the core's minute counts and two markers into a cached image and turns a left click back
 * into a minute. RequestRedraw restarts the timer, DrawNow fills m_image and calls update(), and
 * paintEvent copies the image to the screen. While the core loads, DrawNow leaves the old image as
 * it is.
 */
#include "playback/widget/timeline_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include "playback/playback_core.h"
#include "playback/widget/timeline_geometry.h"

namespace vorlane {

TimelineWidget::TimelineWidget(PlaybackCore& core, QWidget* parent) : QWidget(parent), m_core(core) {
  m_redraw.setSingleShot(true);
  m_redraw.setInterval(10);
  connect(&m_redraw, &QTimer::timeout, this, [this] { DrawNow(); });
  setToolTip("Motion timeline");
  // Qt no longer clears the background before a paint, so paintEvent has to cover the whole widget
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TimelineWidget::RequestRedraw() { m_redraw.start(); }

void TimelineWidget::DrawNow() {
  m_redraw.stop();
  if (m_core.Loading()) return;
  const int32_t w = width();
  const int32_t h = height();
  QImage image(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
  image.fill(palette().color(QPalette::Base));
  if (w > 0 && h > 0) {
    QPainter painter(&image);
    painter.setPen(QPen(QColor(255, 0, 0), 1));
    for (const TimelineBar& bar : TimelineBars(m_core.MinuteCounts(), w, h)) {
      // Both ends are drawn: a bar of 10 in a height of 50 fills rows 40 to 49.
      painter.drawLine(bar.x, h - bar.height, bar.x, h - 1);
    }
    painter.setPen(QPen(QColor(0, 0, 255), 1));
    for (int32_t which : {0, 1}) {
      const int32_t minute = m_core.MarkerMinute(which);
      if (minute >= 0) painter.drawLine(MarkerX(minute, w), 0, MarkerX(minute, w), h - 1);
    }
  }
  m_image = image;
  update();
}

void TimelineWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // After a resize the image has the old size until the timer fires, so the background is filled
  // first.
  if (m_image.size() != size()) {
    painter.fillRect(rect(), palette().color(QPalette::Base));
    RequestRedraw();
  }
  painter.drawImage(0, 0, m_image);
}

void TimelineWidget::resizeEvent(QResizeEvent*) { RequestRedraw(); }

void TimelineWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const std::optional<int32_t> minute = ClickMinute(static_cast<int32_t>(event->position().x()), width());
  if (minute) m_core.JumpToMinute(*minute);
}

}  // namespace vorlane
