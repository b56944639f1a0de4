// The calendar pop-up: one month as a painted 7 x 5 grid, the month list, the year, "Today" and
// "Close". Whatever day is selected when it closes is the result; two clicks on one day within two
// seconds, "Close" or a click outside close it.
#pragma once

#include <array>

#include <QDialog>

#include "playback/widget/calendar_chooser.h"
#include "playback/widget/calendar_grid.h"

class QComboBox;
class QSpinBox;

namespace vorlane {

class CalendarGridView;

class CalendarPopup : public QDialog {
 public:
  CalendarPopup(const CalendarRequest& request, QWidget* parent = nullptr);

  // The selected day, normalised.
  DayDate Chosen() const { return m_grid.date; }
  const CalendarGrid& Grid() const { return m_grid; }
  const std::array<bool, 32>& FolderMarks() const { return m_hasFolder; }

  QComboBox* MonthList() const { return m_monthList; }
  QSpinBox* YearBox() const { return m_yearBox; }
  CalendarGridView* GridView() const { return m_gridView; }

  // A click on the grid cell (button released where it was pressed).
  void PressCell(int32_t column, int32_t row);
  void ReleaseCell(int32_t column, int32_t row);
  void ShowToday();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void SetDate(int32_t day, int32_t month, int32_t year);

  CalendarRequest m_request;
  CalendarGrid m_grid;
  std::array<bool, 32> m_hasFolder{};
  int32_t m_pressedDay = 0;
  bool m_clickArmed = false;
  int64_t m_clickTickMs = 0;
  int32_t m_clickDay = 0;
  QComboBox* m_monthList = nullptr;
  QSpinBox* m_yearBox = nullptr;
  CalendarGridView* m_gridView = nullptr;
  QWidget* m_dateText = nullptr;
};

// The painted day grid.
class CalendarGridView : public QWidget {
 public:
  CalendarGridView(CalendarPopup& popup, QWidget* parent);
  QRect CellRect(int32_t column, int32_t row) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool CellAt(const QPoint& point, int32_t& column, int32_t& row) const;
  CalendarPopup& m_popup;
};

// Runs the pop-up modally next to the date text.
class PopupCalendarChooser : public CalendarChooser {
 public:
  DayDate Choose(const CalendarRequest& request) override;
};

}  // namespace vorlane
