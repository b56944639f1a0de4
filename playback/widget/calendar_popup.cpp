/*
 * Runs a modal month pop-up whose whole answer is the date held in m_grid. A change of day, month
 * or year goes through SetDate, which normalises it by way of the day number, rebuilds the grid
 * and the folder marks, and asks for a repaint. The grid view keeps no days of its own: it draws
 * from the pop-up and turns mouse positions into cells, which the pop-up then judges as clicks.
 */
#include "playback/widget/calendar_popup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include <chrono>
#include <ctime>

#include "platform/time/clock.h"
#include "playback/widget/player_texts.h"
#include "playback/widget/timeline_geometry.h"

namespace vorlane {
namespace {

constexpr int64_t kTwoClickMs = 2000;
constexpr int32_t kCellUnitsX = 12;
constexpr int32_t kCellUnitsY = 10;

DialogUnits UnitsOf(const QWidget& widget) {
  const QFontMetrics metrics = widget.fontMetrics();
  return DialogUnitsOf(metrics.averageCharWidth(), metrics.height());
}

// Monotonic time, so a change of the wall clock can neither stretch nor cut short the two-click
// window.
int64_t NowMs(const Clock& clock) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(clock.Monotonic().time_since_epoch()).count();
}

}  // namespace

CalendarPopup::CalendarPopup(const CalendarRequest& request, QWidget* parent)
    : QDialog(parent, Qt::Popup), m_request(request), m_dateText(request.dateText) {
  const PlayerTexts texts = PlayerTextsFor(request.locale);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(3, 3, 3, 3);
  layout->setSpacing(2);

  auto* top = new QHBoxLayout;
  m_monthList = new QComboBox(this);
  for (const QString& month : texts.months) m_monthList->addItem(month);
  m_yearBox = new QSpinBox(this);
  m_yearBox->setRange(1970, 2100);
  m_yearBox->setGroupSeparatorShown(false);
  top->addWidget(m_monthList, 1);
  top->addWidget(m_yearBox);
  layout->addLayout(top);

  const DialogUnits units = UnitsOf(*this);
  auto* heads = new QHBoxLayout;
  heads->setSpacing(0);
  for (const char* head : {"S", "M", "T", "W", "T", "F", "S"}) {
    auto* label = new QLabel(head, this);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedWidth(units.ToPixelsX(kCellUnitsX));
    heads->addWidget(label);
  }
  heads->addStretch();
  layout->addLayout(heads);

  m_gridView = new CalendarGridView(*this, this);
  m_gridView->setFixedSize(units.ToPixelsX(kCellUnitsX) * CalendarColumns, units.ToPixelsY(kCellUnitsY) * CalendarRows);
  layout->addWidget(m_gridView);

  auto* buttons = new QHBoxLayout;
  auto* today = new QPushButton("Today", this);
  auto* close = new QPushButton("Close", this);
  buttons->addWidget(today);
  buttons->addWidget(close);
  layout->addLayout(buttons);

  // The list and the year box are filled before their signals are connected; otherwise their
  // changes would call SetDate again and repeat the folder scan.
  SetDate(request.shown.day, request.shown.month, request.shown.year);
  m_monthList->setCurrentIndex(m_grid.date.month - 1);
  m_yearBox->setValue(m_grid.date.year);

  connect(m_monthList, &QComboBox::currentIndexChanged, this,
          [this](int index) { SetDate(m_grid.date.day, index + 1, m_grid.date.year); });
  connect(m_yearBox, &QSpinBox::valueChanged, this,
          [this](int year) { SetDate(m_grid.date.day, m_grid.date.month, year); });
  connect(today, &QPushButton::clicked, this, [this] { ShowToday(); });
  connect(close, &QPushButton::clicked, this, [this] { accept(); });
}

void CalendarPopup::SetDate(int32_t day, int32_t month, int32_t year) {
  DayDate date;
  date.day = day;
  date.month = month;
  date.year = year;
  date.ToDayNumber();
  m_grid = BuildCalendarGrid(date.dayNumber);
  // Uses the month and year BuildCalendarGrid settled on, not the arguments, so the marks belong
  // to the month that is drawn.
  m_hasFolder = DayFolderMarks(m_request.historyDir, m_grid.date.year, m_grid.date.month, m_request.bastielStyle);
  if (m_gridView) m_gridView->update();
}

void CalendarPopup::ShowToday() {
  DayDate today;
  if (m_request.clock) {
    const std::time_t now = std::chrono::system_clock::to_time_t(m_request.clock->Now());
    std::tm local{};
    localtime_r(&now, &local);
    today.day = local.tm_mday;
    // std::tm counts months from 0 and years from 1900: March 2024 arrives as 2 and 124.
    today.month = local.tm_mon + 1;
    today.year = local.tm_year + 1900;
  }
  {
    // Unblocked, the month change would run SetDate with the old year before the year follows. One
    // call after the block sets all three parts at once.
    const QSignalBlocker blockMonth(m_monthList);
    const QSignalBlocker blockYear(m_yearBox);
    m_monthList->setCurrentIndex(today.month - 1);
    m_yearBox->setValue(today.year);
  }
  SetDate(today.day, today.month, today.year);
}

// Remembers the day, not the cell; an empty cell stores 0, which ReleaseCell turns down.
void CalendarPopup::PressCell(int32_t column, int32_t row) { m_pressedDay = m_grid.Cell(column, row); }

// Selects the day on its first click and closes on the second. A click on day 7 at 10000 ms arms
// it; another at 11500 accepts, while one at 12000 counts as a new first click. A click on a
// different day takes over the armed state. Without a clock, now stays 0 and the window never runs
// out.
void CalendarPopup::ReleaseCell(int32_t column, int32_t row) {
  const int32_t day = m_grid.Cell(column, row);
  if (day == 0 || day != m_pressedDay) return;
  SetDate(day, m_grid.date.month, m_grid.date.year);
  const int64_t now = m_request.clock ? NowMs(*m_request.clock) : 0;
  if (m_clickArmed && now - m_clickTickMs >= kTwoClickMs) m_clickArmed = false;
  if (m_clickArmed && m_clickDay == day) {
    m_clickArmed = false;
    accept();
    return;
  }
  m_clickArmed = true;
  m_clickTickMs = now;
  m_clickDay = day;
}

// The text and the work area are both in global coordinates here, so they can be compared. Without
// a date text or a screen, the position is left to Qt.
void CalendarPopup::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!m_dateText) return;
  const QScreen* screen = m_dateText->screen();
  if (!screen) return;
  const DialogUnits units = UnitsOf(*this);
  const QRect text(m_dateText->mapToGlobal(QPoint(0, 0)), m_dateText->size());
  const QRect placed = CalendarPlacement(text, screen->availableGeometry(), QSizeF(units.x, units.y));
  move(placed.topLeft());
  // The computed size can be less than the controls need, so the layout's minimum wins and nothing
  // is squeezed.
  resize(placed.size().expandedTo(minimumSizeHint()));
}

CalendarGridView::CalendarGridView(CalendarPopup& popup, QWidget* parent) : QWidget(parent), m_popup(popup) {}

QRect CalendarGridView::CellRect(int32_t column, int32_t row) const {
  const int32_t w = width() / CalendarColumns;
  const int32_t h = height() / CalendarRows;
  return QRect(column * w, row * h, w, h);
}

bool CalendarGridView::CellAt(const QPoint& point, int32_t& column, int32_t& row) const {
  const int32_t w = width() / CalendarColumns;
  const int32_t h = height() / CalendarRows;
  // Division truncates toward zero, so without the sign test a release 5 pixels left of the grid
  // would count as column 0.
  if (w <= 0 || h <= 0 || point.x() < 0 || point.y() < 0) return false;
  column = point.x() / w;
  row = point.y() / h;
  return column < CalendarColumns && row < CalendarRows;
}

void CalendarGridView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QFont font = painter.font();
  font.setPointSizeF(8.5);
  painter.setFont(font);
  const CalendarGrid& grid = m_popup.Grid();
  for (int32_t column = 0; column < CalendarColumns; ++column) {
    for (int32_t row = 0; row < CalendarRows; ++row) {
      const int32_t day = grid.Cell(column, row);
      if (day == 0) continue;
      const QRect cell = CellRect(column, row);
      const bool selected = day == grid.selectedDay;
      const bool hasFolder = m_popup.FolderMarks()[static_cast<size_t>(day)];
      painter.fillRect(cell, palette().color(selected ? QPalette::Highlight : QPalette::Base));
      QColor ink = palette().color(selected ? QPalette::HighlightedText : QPalette::Text);
      if (!hasFolder && !selected) ink = palette().color(QPalette::Disabled, QPalette::Text);
      painter.setPen(ink);
      painter.drawText(cell, Qt::AlignCenter, QString::number(day));
      // A selected day or one with a folder is drawn twice, one pixel apart, to look bold; the
      // remaining days are drawn once in the disabled colour.
      if (selected || hasFolder) painter.drawText(cell.translated(1, 0), Qt::AlignCenter, QString::number(day));
      painter.setPen(Qt::black);
      painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
  }
}

void CalendarGridView::mousePressEvent(QMouseEvent* event) {
  int32_t column = 0, row = 0;
  if (event->button() == Qt::LeftButton && CellAt(event->position().toPoint(), column, row)) {
    m_popup.PressCell(column, row);
  }
}

void CalendarGridView::mouseReleaseEvent(QMouseEvent* event) {
  int32_t column = 0, row = 0;
  if (event->button() == Qt::LeftButton && CellAt(event->position().toPoint(), column, row)) {
    m_popup.ReleaseCell(column, row);
  }
}

DayDate PopupCalendarChooser::Choose(const CalendarRequest& request) {
  CalendarPopup popup(request, request.dateText ? request.dateText->window() : nullptr);
  // Blocks until the pop-up closes. The result code is not looked at, because the selected day
  // counts however the pop-up was closed.
  popup.exec();
  return popup.Chosen();
}

}  // namespace vorlane
