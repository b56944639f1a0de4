// The player's top row: the motion timeline, the hour labels "00:00" .. "24:00" under it and the
// time slider, placed in dialog units that follow the control's width.
#pragma once

#include <array>

#include <QWidget>

#include "playback/widget/timeline_geometry.h"

class QLabel;
class QSlider;

namespace vorlane {

class PlaybackCore;
class TimelineWidget;

class TimelineRow : public QWidget {
 public:
  TimelineRow(PlaybackCore& core, bool asianLayout, QWidget* parent = nullptr);

  TimelineWidget* Timeline() const { return m_timeline; }
  QSlider* Slider() const { return m_slider; }
  QLabel* HourLabel(size_t i) const { return m_hourLabels.at(i); }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  int RowHeight() const;

  bool m_asianLayout;
  DialogUnits m_units;
  TimelineWidget* m_timeline;
  QSlider* m_slider;
  std::array<QLabel*, 7> m_hourLabels{};
};

}  // namespace vorlane
