/*
 * Turns the start-up arguments into StartupOptions and splits a command-line text into such
 * arguments. ParseCommandLine walks the list once from left to right; options that take values
 * move the index past them. An error shows a box but does not stop the walk, so the options after
 * it still take effect and may show boxes of their own.
 */
#include "app/settings/command_line.h"

#include <cctype>

#include "app/common/daily_log.h"
#include "app/common/message_box.h"

namespace vorlane {

const char* const kUsageText =
    "vorlane [[/p] profile] [/l] [/s|/d] [/q] [/v|/h] [/n] [/e driverid [parameters]]\r\n"
    "\r\n"
    "/p profile\tStarts Vorlane using the specified profile\r\n"
    "\r\n"
    "/l\tMakes Vorlane create debug logs\r\n"
    "\r\n"
    "/s\tForces Vorlane to start monitoring\r\n"
    "/d\tForces Vorlane to not start monitoring\r\n"
    "\r\n"
    "/q\tStarts Vorlane quietly by hiding the splash screen\r\n"
    "/v\tForces Vorlane to startup visible\r\n"
    "/h\tForces Vorlane to startup minimised\r\n"
    "\r\n"
    "/n\tThis allows Vorlane to start without using a video capture device\r\n"
    "\tUseful for viewing the playback when the camera is not accessible\r\n"
    "/e driverid [parameters]\r\n"
    "\tTells Vorlane to connect to a particular driver/device with the given parameters\r\n"
    "\r\n"
    "All these options override the default configuration settings.";

namespace {

// Also decides where an option's values end: a profile, driver ID or parameter text beginning with
// "/" or "-" is not accepted as a value.
bool IsOption(const std::string& argument) {
  return !argument.empty() && (argument[0] == '/' || argument[0] == '-');
}

// Lower case, with "-" standing for "/".
std::string OptionKey(const std::string& argument) {
  // "-P" becomes "/p". The result is used for comparing alone; values and error texts keep the
  // case as typed.
  std::string key = argument;
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!key.empty() && key[0] == '-') key[0] = '/';
  return key;
}

void ShowOptionError(const std::string& text) { ShowMessage(text, msgbox::kOKOnly); }

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, StartupOptions& options) {
  // Just these two flags are cleared; the other options keep what the caller passed in unless an
  // argument sets them.
  options.OptionMonitoringSet = false;
  options.OptionWindowSet = false;
  bool shown = false;
  const size_t count = args.size();
  for (size_t i = 0; i < count; ++i) {
    const std::string& argument = args[i];
    const std::string key = OptionKey(argument);
    const bool hasNext = i + 1 < count;
    if (key == "/p") {
      if (hasNext && !IsOption(args[i + 1])) {
        // Stepping i here keeps the loop from reading the profile as an argument of its own.
        options.OptionProfile = args[++i];
      } else {
        ShowOptionError("You need to specify a profile");
        shown = true;
      }
    } else if (key == "/e") {
      if (hasNext && !IsOption(args[i + 1])) {
        options.OptionDriverSet = true;
        options.OptionDriverID = args[++i];
        // The parameters are optional: "/e 3 /q" sets driver ID "3", leaves the parameters alone
        // and handles "/q" next.
        if (i + 1 < count && !IsOption(args[i + 1])) options.OptionDriverParameters = args[++i];
      } else {
        ShowOptionError("You need to specify a driver ID and optionally the driver parameters");
        shown = true;
      }
    } else if (key == "/n") {
      options.OptionNoDevice = true;
    } else if (key == "/l") {
      DebugLogging = true;
    } else if (key == "/s") {
      options.OptionMonitoringSet = true;
      options.OptionMonitoringOn = true;
    } else if (key == "/d") {
      // "/s" and "/d" write the same pair of fields, so the later one wins; "/v" and "/h" work
      // likewise.
      options.OptionMonitoringSet = true;
      options.OptionMonitoringOn = false;
    } else if (key == "/q") {
      options.OptionQuiet = true;
    } else if (key == "/v") {
      options.OptionWindowSet = true;
      options.OptionMinimised = false;
    } else if (key == "/h") {
      options.OptionWindowSet = true;
      options.OptionMinimised = true;
    } else if (key == "/?") {
      ShowMessage(kUsageText, msgbox::kOKOnly | msgbox::kInformation, kUsageTitle);
      // Asking for the usage counts as a shown box, so the result is true although nothing was
      // wrong.
      shown = true;
    } else if (i == 0 && !IsOption(argument)) {
      // A bare word is a profile in first place alone; anywhere else it is reported as invalid.
      options.OptionProfile = argument;
    } else {
      ShowOptionError("Invalid command line option: " + argument);
      shown = true;
    }
  }
  return shown;
}

std::vector<std::string> SplitCommandLine(const std::string& text) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  // Blanks inside quotes belong to their piece; every other character is kept as it is.
  std::string current;
  bool quoted = false;
  bool lastWasBlank = false;
  for (char c : text) {
    // The quote flips the state but stays in the piece, because the last loop needs it to
    // recognise a wholly quoted piece.
    if (c == '"') quoted = !quoted;
    if (c == ' ' && !quoted) {
      if (lastWasBlank) continue;
      pieces.push_back(current);
      current.clear();
      lastWasBlank = true;
    } else {
      current += c;
      lastWasBlank = false;
    }
  }
  // The last piece has no blank after it to push it.
  pieces.push_back(current);
  for (std::string& piece : pieces) {
    // From /p "My Home" the pieces are /p and My Home, while a"b c" keeps its quotes. The size
    // check stops a lone quote from counting as both ends.
    if (piece.size() >= 2 && piece.front() == '"' && piece.back() == '"') piece = piece.substr(1, piece.size() - 2);
  }
  return pieces;
}

}  // namespace vorlane
