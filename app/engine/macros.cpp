/*
 * Replaces bracketed words such as [title] or [time] in a text with values from the settings, the
 * clock and the frame counter. InstallMacroSources keeps one set of sources for the whole program;
 * ParseMacros uses it unless it is handed others, and Expand takes a table of words over the text
 * in order. An error on the way is reported and gives an empty text in place of the expanded one.
 * Installing also tells the log where to get the camera name.
 */
#include "app/engine/macros.h"

#include <QDateTime>
#include <QLocale>

#include <cstdio>
#include <functional>
#include <string_view>
#include <limits>
#include <vector>

#include "app/settings/masks/colour.h"
#include "app/common/daily_log.h"
#include "app/common/error_report.h"
#include "app/settings/settings.h"
#include "app/common/text_helpers.h"
#include "platform/core/errors.h"
#include "platform/text/text_compare.h"
#include "vorlane_version.h"

namespace vorlane {

namespace {

// Holds pointers, so what they point to must live for as long as it is installed.
MacroSources& Installed() {
  static MacroSources sources;
  return sources;
}

QDateTime LocalTime(std::chrono::system_clock::time_point when) {
  return QDateTime::fromMSecsSinceEpoch(
      std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count());
}

std::string DateText(const QDateTime& when, const QLocale& locale) {
  return locale.toString(when.date(), QLocale::ShortFormat).toStdString();
}

std::string TimeText(const QDateTime& when, const QLocale& locale) {
  return locale.toString(when.time(), TimeWithSecondsFormat(locale)).toStdString();
}

// The local date and time texts of one clock second. Converting to local time reads the zone
// each time, and overlays ask for the same second on every frame, so the last second's are kept.
struct SecondTexts {
  // A value no real time has, so the first call on a thread fills the texts.
  int64_t second = std::numeric_limits<int64_t>::min();
  QString locale;
  std::string date;
  std::string time;
};

// Each thread keeps its own texts, so no lock is needed. The reference shows the last call's
// second: copy the texts before asking for another time. Floor sends half a second before the
// epoch to second -1, not 0.
const SecondTexts& TextsOf(std::chrono::system_clock::time_point when, const QLocale& locale) {
  thread_local SecondTexts kept;
  const int64_t second = std::chrono::floor<std::chrono::seconds>(when.time_since_epoch()).count();
  const QString name = locale.name();
  if (second != kept.second || name != kept.locale) {
    const QDateTime local = LocalTime(std::chrono::system_clock::time_point(std::chrono::seconds(second)));
    kept = {second, name, DateText(local, locale), TimeText(local, locale)};
  }
  return kept;
}

std::string Logo(const std::string& imageUrl) {
  if (imageUrl.empty()) return "";
  return "<img src=\"" + imageUrl + "\" src=\"\">";
}

// Whether the text holds the word, ASCII letters compared without case.
bool HoldsWord(std::string_view text, std::string_view word) {
  for (size_t at = 0; at + word.size() <= text.size(); ++at) {
    if (EqualsIgnoreCase(text.substr(at, word.size()), word)) return true;
  }
  return false;
}

// One macro word and how its value is made; made only when the text holds the word.
struct MacroStep {
  const char* word;
  std::function<std::string()> value;
};

std::string Expand(const std::string& text, const MacroSources& sources) {
  if (sources.settings == nullptr) RaiseError(err::kInternal, "No settings are loaded");
  const Settings& s = *sources.settings;
  const Clock& clock = sources.clock != nullptr ? *sources.clock : SystemClock::Instance();
  const QLocale locale = QLocale::system();

  // Each clock word reads the clock again, as it comes.
  const auto dateTime = clock.Now();
  const auto time = clock.Now();
  const auto now = clock.Now();
  const auto milliseconds = clock.Now();
  const float fps = sources.frameCounter != nullptr ? sources.frameCounter->FPS() : 0.0f;
  const auto stamp = clock.Now();

  // The order counts, because a value put in may hold words of later rows. A title of "Yard
  // [profile]" ends as "Yard Night" for profile Night, while [title] inside a profile name stays
  // as it is. [framerate] must come before [fps], as it becomes that word.
  const MacroStep steps[] = {
      {"[title]", [&] { return s.TemplateTitle; }},
      {"[location]", [&] { return s.TemplateLocation; }},
      {"[homepage]", [&] { return s.TemplateHomepageURL; }},
      {"[homepagelabel]", [&] { return s.TemplateHomepageLabel; }},
      {"[logo]", [&] { return Logo(s.TemplateImageURL); }},
      {"[border]", [&] { return std::to_string(s.TemplateBorderSize); }},
      {"[bgcolour]", [&] { return WebColour(s.TemplateBackColour); }},
      {"[fgcolour]", [&] { return WebColour(s.TemplateForeColour); }},
      {"[date]", [&] { return TextsOf(dateTime, locale).date; }},
      {"[time]", [&] { return TextsOf(time, locale).time; }},
      {"[now]",
       [&] {
         const SecondTexts& texts = TextsOf(now, locale);
         return texts.date + " " + texts.time;
       }},
      {"[milliseconds]",
       [&] {
         // Three digits and the closing zero: 7 milliseconds give 007, and the value stops at 999.
         char digits[4];
         std::snprintf(digits, sizeof digits, "%03d", LocalTime(milliseconds).time().msec());
         return std::string(digits);
       }},
      {"[framerate]", [] { return std::string("[fps]"); }},
      {"[fps]", [&] { return locale.toString(fps, 'f', 2).toStdString(); }},
      {"[timestamp]", [&] { return LocalTime(stamp).toString("yyyyMMddHHmmss").toStdString(); }},
      {"[name]", [&] { return CameraName(&s); }},
      {"[profile]", [&] { return s.CurrentProfile; }},
      {"[major]", [] { return std::to_string(kVersionMajor); }},
      {"[minor]", [] { return std::to_string(kVersionMinor); }},
      {"[build]", [] { return std::to_string(MacroBuildNumber(kVersionBuild)); }},
  };
  // Bytes outside the words are kept as they are, whatever their encoding.
  std::string result = text;
  for (const MacroStep& step : steps) {
    // The running result is searched, not the text handed in, so words brought in by earlier
    // values are found too.
    if (!HoldsWord(result, step.word)) continue;
    result = ReplaceIgnoreCase(result, step.word, step.value());
  }
  return result;
}

}  // namespace

void InstallMacroSources(const MacroSources& sources) {
  Installed() = sources;
  if (sources.settings != nullptr) {
    // The name is looked up at each call, so a profile changed later shows in the log without
    // installing again.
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

// The console's camera name counts only when the console is enabled and the name is filled;
// otherwise the current profile is used, and null settings give an empty name.
std::string CameraName(const Settings* settings) {
  if (settings == nullptr) return "";
  if (settings->ConnectConsoleEnabled && !settings->ConnectCameraName.empty()) return settings->ConnectCameraName;
  return settings->CurrentProfile;
}

// 57 and 99 stay as they are, 100 becomes 1 and 1234 becomes 12, the last two digits being
// dropped.
int MacroBuildNumber(int revision) { return revision < 100 ? revision : revision / 100; }

}  // namespace vorlane
