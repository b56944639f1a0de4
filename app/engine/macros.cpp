#include "app/engine/macros.h"

#include <QDateTime>
#include <QLocale>

#include <cstdio>
#include <vector>

#include "app/settings/masks/colour.h"
#include "app/common/daily_log.h"
#include "app/common/error_report.h"
#include "app/settings/settings.h"
#include "app/common/text_helpers.h"
#include "platform/errors.h"
#include "vorlane_version.h"

namespace vorlane {

namespace {

MacroSources& Installed() {
  static MacroSources sources;
  return sources;
}

QDateTime LocalNow(const Clock& clock) {
  const auto sinceEpoch = clock.Now().time_since_epoch();
  return QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count());
}

std::string DateText(const QDateTime& when, const QLocale& locale) {
  return locale.toString(when.date(), QLocale::ShortFormat).toStdString();
}

std::string TimeText(const QDateTime& when, const QLocale& locale) {
  return locale.toString(when.time(), TimeWithSecondsFormat(locale)).toStdString();
}

std::string Logo(const std::string& imageUrl) {
  if (imageUrl.empty()) return "";
  return "<img src=\"" + imageUrl + "\" src=\"\">";
}

std::string Expand(const std::string& text, const MacroSources& sources) {
  if (sources.settings == nullptr) RaiseError(err::kInternal, "No settings are loaded");
  const Settings& s = *sources.settings;
  const Clock& clock = sources.clock != nullptr ? *sources.clock : SystemClock::Instance();
  const QLocale locale = QLocale::system();

  // Each clock word reads the clock again, as it comes.
  const QDateTime dateTime = LocalNow(clock);
  const QDateTime time = LocalNow(clock);
  const QDateTime now = LocalNow(clock);
  const QDateTime milliseconds = LocalNow(clock);
  char millisecondDigits[4];
  std::snprintf(millisecondDigits, sizeof millisecondDigits, "%03d", milliseconds.time().msec());
  const float fps = sources.frameCounter != nullptr ? sources.frameCounter->FPS() : 0.0f;
  const QDateTime stamp = LocalNow(clock);

  const std::vector<TextPair> steps = {
      {"[title]", s.TemplateTitle},
      {"[location]", s.TemplateLocation},
      {"[homepage]", s.TemplateHomepageURL},
      {"[homepagelabel]", s.TemplateHomepageLabel},
      {"[logo]", Logo(s.TemplateImageURL)},
      {"[border]", std::to_string(s.TemplateBorderSize)},
      {"[bgcolour]", WebColour(s.TemplateBackColour)},
      {"[fgcolour]", WebColour(s.TemplateForeColour)},
      {"[date]", DateText(dateTime, locale)},
      {"[time]", TimeText(time, locale)},
      {"[now]", DateText(now, locale) + " " + TimeText(now, locale)},
      {"[milliseconds]", millisecondDigits},
      {"[framerate]", "[fps]"},
      {"[fps]", locale.toString(fps, 'f', 2).toStdString()},
      {"[timestamp]", stamp.toString("yyyyMMddHHmmss").toStdString()},
      {"[name]", CameraName(&s)},
      {"[profile]", s.CurrentProfile},
      {"[major]", std::to_string(kVersionMajor)},
      {"[minor]", std::to_string(kVersionMinor)},
      {"[build]", std::to_string(MacroBuildNumber(kVersionBuild))},
  };
  return ReplacePairs(text, steps);
}

}  // namespace

void InstallMacroSources(const MacroSources& sources) {
  Installed() = sources;
  if (sources.settings != nullptr) {
    SetLogCameraSource([] { return CameraName(); });
  } else {
    SetLogCameraSource({});
  }
}

const MacroSources& InstalledMacroSources() { return Installed(); }

std::string ParseMacros(const std::string& text) { return ParseMacros(text, Installed()); }

std::string ParseMacros(const std::string& text, const MacroSources& sources) {
  try {
    return Expand(text, sources);
  } catch (...) {
    ReportError(CurrentError(), 0, "ParseMacros", "Common");
    return "";
  }
}

std::string CameraName() { return CameraName(Installed().settings); }

std::string CameraName(const Settings* settings) {
  if (settings == nullptr) return "";
  if (settings->ConnectConsoleEnabled && !settings->ConnectCameraName.empty()) return settings->ConnectCameraName;
  return settings->CurrentProfile;
}

int MacroBuildNumber(int revision) { return revision < 100 ? revision : revision / 100; }

}  // namespace vorlane
