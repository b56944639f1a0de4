// The motion timeline: a red bar for every column with stills and a blue line at each marker,
// drawn into a cached image on a coalescing 10-ms timer and never while the day loads. A click
// jumps to the minute under it.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

namespace vorlane {

class PlaybackCore;

class TimelineWidget : public QWidget {
 public:
  explicit TimelineWidget(PlaybackCore& core, QWidget* parent = nullptr);

  // Asks for a redraw; a burst of requests draws once, 10 ms after the last.
  void RequestRedraw();
  // Draws the cached image now, unless the core is loading. What the redraw timer runs.
  void DrawNow();
  const QImage& Image() const { return m_image; }
  QTimer& RedrawTimer() { return m_redraw; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  PlaybackCore& m_core;
  QTimer m_redraw;
  QImage m_image;
};

}  // namespace vorlane
