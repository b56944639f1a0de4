/*
 * Draws and edits a week as a grid with a row for each day and a column for each time slot. Each
 * hour of each day is a string of digits used as a bit mask, and the chosen interval decides which
 * bits one column covers, so changing the interval never alters the data. Pressing the mouse fixes
 * an anchor cell and whether the drag sets or clears, moving shifts the other corner, and only the
 * release writes to the schedule. A second set of hours, the shadow, is shown where the schedule
 * is empty and cannot be edited with the mouse. Painting and hit testing share the same geometry
 * methods, which have to stay in agreement.
 */
#include "app/ui/pages/scheduler.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <algorithm>

#include "app/engine/housekeeping/day_strings.h"
#include "app/ui/forms/twips.h"

namespace vorlane {
namespace {

const int kWidth = Twips::ToPixels(4050);
const int kHeight = Twips::ToPixels(2610);
const int kDayColumn = Twips::ToPixels(1005);
const int kSlot = Twips::ToPixels(120);
// Leaves 360 twips for the time scale. The rows take 2010 more, and the remaining 240 of the 2610
// are room for the scroll bar.
const int kScaleHeight = kHeight - Twips::ToPixels(2250);
const int kTickHeight = 6;

// Red is in the lowest byte and blue in the third, so 0xFF0000 gives pure blue.
QColor ToQColor(uint32_t colour) {
  return QColor(static_cast<int>(colour & 255), static_cast<int>((colour >> 8) & 255),
                static_cast<int>((colour >> 16) & 255));
}

// The day string must reach this hour, since substr throws when the start lies past the end; both
// setters bring the string to full length first.
std::string HourOf(const std::string& day, int hour) {
  return day.substr(static_cast<size_t>(hour) * kHourDigits, kHourDigits);
}

// Rows 1-7 name the days Sunday first in the system's language.
QString DayName(int day) {
  const int qtDay = day == 0 ? 7 : day;  // Qt counts Monday as 1
  return QLocale::system().dayName(qtDay, QLocale::LongFormat);
}

void DrawSun(QPainter& p, QPointF centre) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(230, 150, 0), 1.2));
  // Eight rays at 45 degrees make the full circle. The inner save and restore undo each rotation,
  // so the angles do not add up.
  for (int ray = 0; ray < 8; ++ray) {
    p.save();
    p.translate(centre);
    p.rotate(ray * 45.0);
    p.drawLine(QPointF(0, -5.5), QPointF(0, -7.5));
    p.restore();
  }
  p.setBrush(QColor(255, 200, 0));
  p.drawEllipse(centre, 4.0, 4.0);
  p.restore();
}

void DrawMoon(QPainter& p, QPointF centre) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath disc;
  disc.addEllipse(centre, 6.0, 6.0);
  QPainterPath bite;
  // Cutting out a slightly smaller disc, shifted right and up, leaves a crescent open to the upper
  // right.
  bite.addEllipse(centre + QPointF(3.0, -2.0), 5.5, 5.5);
  p.setPen(QPen(QColor(90, 90, 140), 1.0));
  p.setBrush(QColor(240, 230, 150));
  p.drawPath(disc.subtracted(bite));
  p.restore();
}

}  // namespace

Scheduler::Scheduler(QWidget* parent) : QWidget(parent), scroll_(new QScrollBar(Qt::Horizontal, this)) {
  // Every hour needs a valid empty value before the first paint, as the cell colours are worked
  // out from these strings.
  schedule_.fill(std::string(kEmptyHour));
  shadow_.fill(std::string(kEmptyHour));
  setFixedSize(kWidth, kHeight);
  connect(scroll_, &QScrollBar::valueChanged, this, [this] { update(); });
  Rebuild();
}

// Joins the 24 hours into the form SetDayData takes. The day must be 1 to 7; unlike in the setter,
// it is not checked.
std::string Scheduler::DayData(int weekDay) const {
  std::string out;
  for (int hour = 0; hour < 24; ++hour) out += Hour(hour, weekDay - 1);
  return out;
}

void Scheduler::SetDayData(int weekDay, const std::string& day) {
  if (weekDay < 1 || weekDay > 7) return;
  // Padding a short string ensures that all 24 hours can be cut from it. Each hour of the day is
  // replaced, not merged.
  const std::string padded = PadDayString(day);
  for (int hour = 0; hour < 24; ++hour) Hour(hour, weekDay - 1) = HourOf(padded, hour);
  Redraw(weekDay);
}

std::string Scheduler::ShadowData(int weekDay) const {
  std::string out;
  for (int hour = 0; hour < 24; ++hour) out += shadow_[static_cast<size_t>(hour * 7 + weekDay - 1)];
  return out;
}

void Scheduler::SetShadowData(int weekDay, const std::string& day) {
  if (weekDay < 1 || weekDay > 7) return;
  // Longer input is cut and shorter input filled with zero bytes up to the fixed length.
  std::string padded = day.substr(0, kDayStringLength);
  padded.resize(kDayStringLength, '\0');
  // The hours of the seven days lie side by side: hour 2 of day 3 is at 2 * 7 + 3 - 1 = 16.
  for (int hour = 0; hour < 24; ++hour) shadow_[static_cast<size_t>(hour * 7 + weekDay - 1)] = HourOf(padded, hour);
  Redraw(weekDay);
}

// The day is ignored and the whole widget is repainted; Qt merges several updates into one paint,
// so loading a week costs little.
void Scheduler::Redraw(int) { update(); }

// The index is not checked and must be a valid place in the colour table.
void Scheduler::SetColour(int index, uint32_t colour) {
  colours_[static_cast<size_t>(index)] = colour;
  Redraw(0);
}

void Scheduler::SetInterval(int interval) {
  interval_ = std::clamp(interval, 0, 3);
  Rebuild();
}

// Sets the grid's own flag and not Qt's enabled state. It greys the text and stops new drags,
// while the scroll bar still works.
void Scheduler::SetEnabled(bool enabled) {
  enabled_ = enabled;
  update();
}

// Column 0 holds the day names. With 4 slots an hour there are 1 + 24 * 4 = 97 columns.
int Scheduler::Columns() const { return 1 + 24 * SlotsPerHour(interval_); }

// Fits the scroll bar to the current interval. The range is in pixels, so its value can be
// subtracted directly from an x position.
void Scheduler::Rebuild() {
  const int slotArea = (Columns() - 1) * kSlot;
  const int visible = kWidth - kDayColumn;
  scroll_->setVisible(slotArea > visible);
  scroll_->setGeometry(0, kHeight - scroll_->sizeHint().height(), kWidth, scroll_->sizeHint().height());
  scroll_->setRange(0, std::max(0, slotArea - visible));
  scroll_->setPageStep(visible);
  scroll_->setSingleStep(kSlot);
  scroll_->setValue(0);
  // Column numbers stand for other times after an interval change, so the old selection is
  // dropped.
  anchor_ = end_ = {};
  update();
}

int Scheduler::GridTop() const { return kScaleHeight; }

int Scheduler::RowHeight() const {
  const int gridHeight = Twips::ToPixels(2010);  // the rows; finer resolutions add the scroll bar
  // Eight rows: the header and seven days. The division rounds down, so other code uses 8 *
  // RowHeight() as the grid's height.
  return gridHeight / 8;
}

// Column 1 starts at the edge of the day column when the scroll value is 0; scrolled columns can
// lie left of it.
int Scheduler::SlotLeft(int column) const { return kDayColumn + (column - 1) * kSlot - scroll_->value(); }

// The reverse of CellAt for cells in view; a column that is scrolled away gives a point outside
// the slot area.
QPoint Scheduler::CellCentre(int row, int column) const {
  const int y = GridTop() + row * RowHeight() + RowHeight() / 2;
  if (column == 0) return {kDayColumn / 2, y};
  return {SlotLeft(column) + kSlot / 2, y};
}

Scheduler::Cell Scheduler::CellAt(QPoint point) const {
  Cell cell;
  const int y = point.y() - GridTop();
  // Above or below the rows the default cell is returned, which the mouse handlers turn away by
  // its row.
  if (y < 0 || y >= 8 * RowHeight()) return cell;
  cell.row = y / RowHeight();
  if (point.x() < kDayColumn) {
    cell.column = 0;
  } else {
    // With 8-pixel slots, a scroll value of 16 and a point 20 pixels into the slot area, this is 1
    // + 36 / 8 = 5. The clamp keeps points beyond the right edge in the last column.
    const int column = 1 + (point.x() - kDayColumn + scroll_->value()) / kSlot;
    cell.column = std::clamp(column, 1, Columns() - 1);
  }
  return cell;
}

// Tests in order of rank: the whole slot set, some of it set, only the shadow set, nothing set.
// The second case arises when the week was edited at a finer interval than the one shown.
uint32_t Scheduler::CellColour(int weekDay, int hour, int slot) const {
  const std::string mask = SlotMask(interval_, slot);
  const std::string value = Band(Hour(hour, weekDay - 1), mask);
  if (value == mask) return OnColour();
  if (value != kEmptyHour) return PartColour();
  if (Band(shadow_[static_cast<size_t>(hour * 7 + weekDay - 1)], mask) != kEmptyHour) return ShadowColour();
  return OffColour();
}

std::vector<ScaleMark> Scheduler::ScaleMarks() const {
  std::vector<ScaleMark> marks;
  const int perHour = SlotsPerHour(interval_);
  const int visible = kWidth - kDayColumn;
  for (int hour = 0; hour <= 24; ++hour) {
    // Marks are at hour boundaries, so hour 6 with 4 slots an hour is 24 slots from the start,
    // less the scrolling.
    const int position = hour * perHour * kSlot - scroll_->value();
    if (position < 0 || position > visible) continue;
    ScaleMark mark{hour, hour % 2 == 0, ""};
    if (hour == 0 || hour == 24) mark.label = "moon";
    else if (hour == 12) mark.label = "sun";
    else if (hour == 4 || hour == 8 || hour == 16 || hour == 20 || interval_ == 3 || (interval_ == 2 && hour % 2 == 0))
      mark.label = std::to_string(hour);
    marks.push_back(mark);
  }
  return marks;
}

void Scheduler::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  const QColor text = enabled_ ? palette().color(QPalette::WindowText)
                               : palette().color(QPalette::Disabled, QPalette::WindowText);
  const QColor gridLine(192, 192, 192);
  const int rowHeight = RowHeight();
  const int top = GridTop();
  const int bottom = top + 8 * rowHeight;

  // Slot cells, clipped to the area right of the day column.
  p.save();
  // A partly scrolled slot would otherwise paint over the day names.
  p.setClipRect(kDayColumn, top, kWidth - kDayColumn, 8 * rowHeight);
  const int perHour = SlotsPerHour(interval_);
  const int lowRow = std::min(anchor_.row, end_.row), highRow = std::max(anchor_.row, end_.row);
  const int lowColumn = std::min(anchor_.column, end_.column), highColumn = std::max(anchor_.column, end_.column);
  for (int column = 1; column < Columns(); ++column) {
    const int x = SlotLeft(column);
    if (x + kSlot < kDayColumn || x > kWidth) continue;
    p.fillRect(x, top, kSlot, rowHeight, palette().button());
    for (int row = 1; row <= 7; ++row) {
      // Column 10 with 4 slots an hour is 9 / 4 = 2 and 9 % 4 = 1, the second quarter of hour 2.
      uint32_t colour = CellColour(row, (column - 1) / perHour, (column - 1) % perHour);
      // The drag is only previewed here; the stored hours keep their values until the button is
      // released.
      if (dragging_ && row >= lowRow && row <= highRow && column >= lowColumn && column <= highColumn)
        colour = highlight_;
      p.fillRect(x, top + row * rowHeight, kSlot, rowHeight, ToQColor(colour));
    }
    p.setPen((column - 1) % perHour == 0 ? QColor(128, 128, 128) : gridLine);
    p.drawLine(x, top, x, bottom);
  }
  p.setPen(gridLine);
  for (int row = 1; row <= 8; ++row) p.drawLine(kDayColumn, top + row * rowHeight, kWidth, top + row * rowHeight);
  p.restore();

  // Day column and the corner.
  p.fillRect(0, top, kDayColumn, 8 * rowHeight, palette().button());
  p.setPen(gridLine);
  for (int row = 1; row <= 8; ++row) p.drawLine(0, top + row * rowHeight, kDayColumn, top + row * rowHeight);
  p.drawLine(kDayColumn, top, kDayColumn, bottom);
  p.drawRect(0, top, kWidth - 1, 8 * rowHeight);
  p.setPen(text);
  QFont small = font();
  small.setPointSizeF(font().pointSizeF() * 0.85);
  p.setFont(small);
  p.drawText(QRect(3, top, kDayColumn - 6, rowHeight), Qt::AlignVCenter | Qt::AlignLeft, "All");
  for (int day = 0; day < 7; ++day) {
    p.drawText(QRect(3, top + (day + 1) * rowHeight, kDayColumn - 6, rowHeight), Qt::AlignVCenter | Qt::AlignLeft,
               DayName(day));
  }

  // The time scale: ticks just above the grid, labels above them.
  p.setClipRect(kDayColumn - 10, 0, kWidth - kDayColumn + 10, top);
  for (const ScaleMark& mark : ScaleMarks()) {
    const int x = kDayColumn + mark.hour * perHour * kSlot - scroll_->value();
    p.setPen(text);
    p.drawLine(x, top - (mark.fullTick ? kTickHeight : kTickHeight / 2), x, top - 1);
    const QPointF centre(x, (top - kTickHeight) / 2.0);
    if (mark.label == "sun") DrawSun(p, centre);
    else if (mark.label == "moon") DrawMoon(p, centre);
    else if (!mark.label.empty())
      p.drawText(QRectF(x - 12, 0, 24, top - kTickHeight), Qt::AlignCenter, QString::fromStdString(mark.label));
  }
}

void Scheduler::mousePressEvent(QMouseEvent* event) {
  if (!enabled_ || event->button() != Qt::LeftButton) return;
  const Cell cell = CellAt(event->position().toPoint());
  if (cell.row < 0) return;
  const int last = Columns() - 1;
  // Presses on the headings select whole rows or columns, starting at row 1 and column 1, so the
  // anchor is always a real slot.
  if (cell.row == 0 && cell.column == 0) {  // "All": the week
    anchor_ = {1, 1};
    end_ = {7, last};
  } else if (cell.column == 0) {  // a day name: the day
    anchor_ = {cell.row, 1};
    end_ = {cell.row, last};
  } else if (cell.row == 0) {  // the header row: the slot column of every day
    anchor_ = {1, cell.column};
    end_ = {7, cell.column};
  } else {
    anchor_ = end_ = cell;
  }
  const int perHour = SlotsPerHour(interval_);
  // A fully set anchor makes the drag clear; a partly set, shadowed or empty one makes it set. The
  // test compares colours, so the "on" colour must differ from the others.
  const bool anchorOn =
      CellColour(anchor_.row, (anchor_.column - 1) / perHour, (anchor_.column - 1) % perHour) == OnColour();
  highlight_ = anchorOn ? OffColour() : OnColour();
  dragging_ = true;
  update();
}

void Scheduler::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  const Cell cell = CellAt(event->position().toPoint());
  // Positions on or outside the headings keep the last corner, and a selected day or week, which
  // spans all columns, does not shrink when the mouse moves.
  if (cell.row < 1 || cell.column < 1 || (anchor_.column == 1 && end_.column == Columns() - 1)) return;
  end_ = cell;
  update();
}

void Scheduler::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_ || event->button() != Qt::LeftButton) return;
  dragging_ = false;
  // The highlight colour chosen at the press carries the decision to set or clear.
  const bool set = highlight_ == OnColour();
  const int perHour = SlotsPerHour(interval_);
  // A drag can run up or to the left, so both corners are put in order first.
  for (int row = std::min(anchor_.row, end_.row); row <= std::max(anchor_.row, end_.row); ++row) {
    for (int column = std::min(anchor_.column, end_.column); column <= std::max(anchor_.column, end_.column);
         ++column) {
      const std::string mask = SlotMask(interval_, (column - 1) % perHour);
      std::string& hour = Hour((column - 1) / perHour, row - 1);
      // Only the bits of this slot change; the rest of the hour keeps its value, even when edited
      // at a finer interval.
      hour = set ? BOr(hour, mask) : Band(hour, BNot(mask));
    }
  }
  end_ = anchor_;
  Redraw(0);
}

}  // namespace vorlane
