// Macro words ("[title]", "[date]", "[fps]", "[name]" ...) in texts the user writes for overlays,
// mails, pages and commands. Values go in raw, with no escaping for HTML or command lines: the
// command runner splits a command line into arguments first and expands the macros inside each
// argument, and runs it without a shell.
#pragma once

#include <string>

#include "app/engine/view/fps_counter.h"
#include "platform/time/clock.h"

namespace vorlane {

class Settings;

struct MacroSources {
  const Settings* settings = nullptr;        // none: ParseMacros fails, CameraName is ""
  const FPSCounter* frameCounter = nullptr;  // none: "[fps]" reads 0.00
  const Clock* clock = nullptr;              // none: the system clock
};

// Installs what ParseMacros(text) and CameraName() read, and points the daily log's camera column
// at CameraName(). The caller keeps ownership; install empty sources before they go.
void InstallMacroSources(const MacroSources& sources);
const MacroSources& InstalledMacroSources();

// Replaces the twenty macro words in order, ignoring letter case; a value inserted by one word is
// expanded by the later words only. Unknown bracketed words stay. On an error the report goes to
// ReportError and the result is "".
std::string ParseMacros(const std::string& text);
std::string ParseMacros(const std::string& text, const MacroSources& sources);

// The console camera name when the console link is on and the name is set, else the profile
// name; "" without settings.
std::string CameraName();
std::string CameraName(const Settings* settings);

// "[build]": the revision below 100, else its hundreds (1203 -> 12).
int MacroBuildNumber(int revision);

}  // namespace vorlane
