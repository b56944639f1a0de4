// The week schedule grid: seven day rows of time slots under a time scale, drawn by the control.
// A click toggles one slot, a drag sets or clears a block by the anchor cell's state, a press on a
// day name takes that day and on "All" the whole week.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QScrollBar;

namespace vorlane {

// One mark of the time scale above the slot columns.
struct ScaleMark {
  int hour = 0;          // 0-24
  bool fullTick = true;  // even hours; odd hours get the lower half
  std::string label;     // the hour number, "sun", "moon" or "" for a tick alone
  bool operator==(const ScaleMark&) const = default;
};

class Scheduler final : public QWidget {
 public:
  explicit Scheduler(QWidget* parent = nullptr);

  // Day strings of the schedule and the shadow layer, 1 = Sunday .. 7.
  std::string DayData(int weekDay) const;
  void SetDayData(int weekDay, const std::string& day);
  std::string ShadowData(int weekDay) const;
  void SetShadowData(int weekDay, const std::string& day);
  // Repaints one day row, or all for 0.
  void Redraw(int weekDay = 0);

  // Colours as 0x00BBGGRR.
  uint32_t OffColour() const { return colours_[0]; }
  uint32_t PartColour() const { return colours_[1]; }
  uint32_t OnColour() const { return colours_[2]; }
  uint32_t ShadowColour() const { return colours_[3]; }
  void SetOffColour(uint32_t colour) { SetColour(0, colour); }
  void SetPartColour(uint32_t colour) { SetColour(1, colour); }
  void SetOnColour(uint32_t colour) { SetColour(2, colour); }
  void SetShadowColour(uint32_t colour) { SetColour(3, colour); }

  // 0 hourly, 1 half hourly, 2 quarter hourly, 3 five minutes; never changes the data.
  int Interval() const { return interval_; }
  void SetInterval(int interval);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // What is drawn, for checks: a cell's colour (day 1-7, hour, slot) and the visible scale marks.
  uint32_t CellColour(int weekDay, int hour, int slot) const;
  std::vector<ScaleMark> ScaleMarks() const;
  // The centre of a grid cell (row 0 the header, column 0 the day names), in widget pixels.
  QPoint CellCentre(int row, int column) const;
  int Columns() const;
  QScrollBar* ScrollBar() const { return scroll_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  struct Cell {
    int row = -1;
    int column = -1;
  };
  void SetColour(int index, uint32_t colour);
  void Rebuild();
  Cell CellAt(QPoint point) const;
  int GridTop() const;
  int RowHeight() const;
  int SlotLeft(int column) const;  // left pixel of a slot column, scrolled
  std::string& Hour(int hour, int day) { return schedule_[static_cast<size_t>(hour * 7 + day)]; }
  const std::string& Hour(int hour, int day) const { return schedule_[static_cast<size_t>(hour * 7 + day)]; }

  std::array<std::string, 168> schedule_;
  std::array<std::string, 168> shadow_;
  std::array<uint32_t, 4> colours_{0xFFFFFF, 0xFF8080, 0xFF0000, 0xE0E0E0};
  int interval_ = 0;
  bool enabled_ = true;
  QScrollBar* scroll_;
  bool dragging_ = false;
  Cell anchor_;
  Cell end_;
  uint32_t highlight_ = 0;
};

}  // namespace vorlane
