/*
 * Stacks the motion timeline, the hour labels and the time slider in one widget. The constructor
 * derives the dialog unit scale from the font once, and later sizes and positions are worked out
 * from it. Each resize asks LayoutTimelineRow() for the row in dialog units and turns the result
 * back into pixels for the children, which Qt deletes with the row.
 */
#include "playback/widget/timeline_row.h"

#include <QLabel>
#include <QSlider>

#include "playback/widget/timeline_widget.h"

namespace vorlane {
namespace {

constexpr const char* kHourTexts[7] = {"00:00", "04:00", "08:00", "12:00", "16:00", "20:00", "24:00"};
constexpr int kWidthUnits = 210;

}  // namespace

TimelineRow::TimelineRow(PlaybackCore& core, bool asianLayout, QWidget* parent)
    : QWidget(parent), m_asianLayout(asianLayout), m_timeline(new TimelineWidget(core, this)), m_slider(new QSlider(Qt::Horizontal, this)) {
  const QFontMetrics metrics = fontMetrics();
  m_units = DialogUnitsOf(metrics.averageCharWidth(), metrics.height());
  m_timeline->setAutoFillBackground(true);
  m_timeline->setBackgroundRole(QPalette::Base);
  QFont small = font();
  // pointSizeF() is -1 for a font set in pixels; the lower limit of 5 covers that as well as very
  // small fonts.
  small.setPointSizeF(std::max(5.0, font().pointSizeF() * 0.75));
  for (size_t i = 0; i < m_hourLabels.size(); ++i) {
    m_hourLabels[i] = new QLabel(kHourTexts[i], this);
    m_hourLabels[i]->setFont(small);
  }
  // One slider step is one minute of the day, with a tick and a page every half hour.
  m_slider->setRange(0, 1439);
  m_slider->setTickPosition(QSlider::TicksBelow);
  m_slider->setTickInterval(30);
  m_slider->setPageStep(30);
  m_slider->setSingleStep(1);
  m_slider->setToolTip("Time position indicator");
}

QSize TimelineRow::sizeHint() const { return {m_units.ToPixelsX(kWidthUnits), RowHeight()}; }

// No minimum width, so the row never keeps its parent from shrinking; resizeEvent() copes with the
// narrow case.
QSize TimelineRow::minimumSizeHint() const { return {0, RowHeight()}; }

int TimelineRow::RowHeight() const {
  // This must match the stacking in resizeEvent(): labels start at 12 units, with the slider right
  // below them.
  return m_units.ToPixelsY(12) + m_hourLabels[0]->sizeHint().height() + m_slider->sizeHint().height();
}

void TimelineRow::resizeEvent(QResizeEvent*) {
  const TimelineRowUnits row = LayoutTimelineRow(width(), m_units.x * 100, m_asianLayout);
  // A row narrower than 15 pixels gets negative units from the layout, hence the limit at zero.
  m_timeline->setGeometry(m_units.ToPixelsX(5), m_units.ToPixelsY(1), std::max(0, m_units.ToPixelsX(row.timelineUnits)),
                          m_units.ToPixelsY(11));
  const int labelHeight = m_hourLabels[0]->sizeHint().height();
  for (size_t i = 0; i < m_hourLabels.size(); ++i) {
    m_hourLabels[i]->setGeometry(m_units.ToPixelsX(row.hourLabelUnits[i]), m_units.ToPixelsY(12),
                                 std::max(m_units.ToPixelsX(15), m_hourLabels[i]->sizeHint().width()), labelHeight);
  }
  m_slider->setGeometry(m_units.ToPixelsX(2), m_units.ToPixelsY(12) + labelHeight,
                        std::max(0, m_units.ToPixelsX(row.sliderUnits)), m_slider->sizeHint().height());
}

}  // namespace vorlane
