/*
 * Builds and converts the controls that several alert pages have in common. Intervals are stored
 * in seconds but edited as a number with a unit, so LoadInterval and IntervalSeconds are each
 * other's inverse. Rate limits travel as a set of pointers to their place of storage, which lets
 * one read and one write function serve different owners.
 */
#include "app/ui/pages/alert_page_parts.h"

#include <QComboBox>
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/common/text_helpers.h"
#include "app/engine/detection/triggers.h"
#include "app/settings/settings.h"
#include "app/ui/kit/number_box.h"

namespace vorlane {
namespace {

// A combo box with no selection reports -1, which counts as seconds. Positions from 2 up count as
// hours.
int32_t UnitSeconds(int unit) { return unit <= 0 ? 1 : unit == 1 ? 60 : 3600; }

}  // namespace

NumberBox* AddPageNumberBox(QWidget* page, const char* name, QRect place, int32_t min, int32_t max,
                            const QString& toolTip) {
  auto* box = new NumberBox(page);
  box->setObjectName(name);
  box->setGeometry(place);
  box->SetMax(max);
  box->SetMin(min);
  if (!toolTip.isEmpty()) box->SetToolTipText(toolTip.toStdString());
  return box;
}

QComboBox* AddIntervalUnitList(QWidget* page, const char* name, QRect place, NumberBox* number) {
  auto* units = new QComboBox(page);
  units->setObjectName(name);
  units->setGeometry(place);
  units->addItems({"Seconds", "Minutes", "Hours"});
  // The number box is the connection's context object, so the handler is dropped when the box is
  // destroyed. For hours the limit is 2147483647 / 3600 = 596523.
  QObject::connect(units, &QComboBox::currentIndexChanged, number, [number](int unit) {
    number->SetMax(std::numeric_limits<int32_t>::max() / UnitSeconds(unit));
  });
  units->setCurrentIndex(0);
  return units;
}

void LoadInterval(int32_t seconds, NumberBox& number, QComboBox& units) {
  const NumberAndUnitValue shown = NumberAndUnit(std::max<int32_t>(seconds, 0));
  // The unit is set before the number because changing it also changes the number's maximum. 7200
  // seconds shows as 2 hours, and a negative interval as 0.
  units.setCurrentIndex(shown.unit);
  number.SetValue(static_cast<int32_t>(shown.value));
}

int32_t IntervalSeconds(const NumberBox& number, const QComboBox& units) {
  // The product is formed in 64 bits: 596524 hours would be 2147486400 seconds, past the 32-bit
  // maximum, and is held to that maximum instead of wrapping.
  const int64_t seconds = int64_t{number.Value()} * UnitSeconds(units.currentIndex());
  return static_cast<int32_t>(std::clamp<int64_t>(seconds, 0, std::numeric_limits<int32_t>::max()));
}

RateLimitFields DialUpRateLimits(Settings& settings, Triggers* triggers) {
  // The result points into the settings and the triggers, so it must not outlive either.
  return RateLimitFields{.buffer = &settings.ConnectDialUpBuffer,
                         .events = &settings.ConnectDialUpTriggerEvents,
                         .delay = &settings.ConnectDialUpTriggerDelay,
                         .interval = &settings.ConnectDialUpInterval,
                         .trigger = triggers != nullptr ? &triggers->DialUpTrigger : nullptr};
}

RateLimitValues ReadRateLimits(const RateLimitFields& fields) {
  return RateLimitValues{*fields.buffer, *fields.events, *fields.delay, *fields.interval};
}

void WriteRateLimits(const RateLimitFields& fields, const RateLimitValues& values) {
  *fields.buffer = values.buffer;
  *fields.events = values.events;
  *fields.delay = values.delay;
  *fields.interval = values.interval;
  if (fields.trigger == nullptr) return;
  // Only the running trigger gets the clamped count; the settings keep the value as entered. The
  // interval is not passed to the trigger.
  fields.trigger->SetTriggerEvents(std::clamp(values.events, Trigger::kMinEvents, Trigger::kMaxEvents));
  fields.trigger->SetTriggerDelay(values.delay);
  fields.trigger->SetBuffer(values.buffer);
}

std::string QuoteProgramPath(const std::string& path) {
  // An empty path comes back unchanged, without quotes. /opt/my app/run is wrapped in one pair of
  // quotes because of its blank.
  if (path.find_first_of(" \t\"") == std::string::npos) return path;
  std::string quoted = "\"";
  for (char c : path) quoted += c == '"' ? std::string("\"\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace vorlane
