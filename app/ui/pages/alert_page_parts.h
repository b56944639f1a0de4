// What the alert pages share: number boxes, the interval with its unit list, the rate limits that
// edit either the page's own job or the dial-up connection, and quoting a picked program path.
#pragma once

#include <QRect>
#include <QString>
#include <cstdint>
#include <string>

class QComboBox;
class QWidget;

namespace vorlane {

class NumberBox;
class Settings;
class Trigger;
class Triggers;

NumberBox* AddPageNumberBox(QWidget* page, const char* name, QRect place, int32_t min, int32_t max,
                            const QString& toolTip = {});

// The list "Seconds", "Minutes", "Hours"; choosing a unit holds the number box to what still
// fits a Long in seconds.
QComboBox* AddIntervalUnitList(QWidget* page, const char* name, QRect place, NumberBox* number);
// Shows the seconds with the largest unit that divides them.
void LoadInterval(int32_t seconds, NumberBox& number, QComboBox& units);
// The number times 60 to the power of the unit's position.
int32_t IntervalSeconds(const NumberBox& number, const QComboBox& units);

// Where a page's rate limits are kept: its own job's fields and trigger, or with
// ConnectUseDialUp the dial-up connection's.
struct RateLimitFields {
  int32_t* buffer;
  int32_t* events;
  int32_t* delay;
  int32_t* interval;
  Trigger* trigger;  // null when the page has no triggers
};
struct RateLimitValues {
  int32_t buffer;
  int32_t events;
  int32_t delay;
  int32_t interval;
};
RateLimitFields DialUpRateLimits(Settings& settings, Triggers* triggers);
RateLimitValues ReadRateLimits(const RateLimitFields& fields);
// Writes the values, and the buffer, count and delay into the running trigger at once.
void WriteRateLimits(const RateLimitFields& fields, const RateLimitValues& values);

// The path as one piece of a command line: quoted, with each quote tripled, when it holds a
// blank or a quote; unchanged otherwise.
std::string QuoteProgramPath(const std::string& path);

}  // namespace vorlane
