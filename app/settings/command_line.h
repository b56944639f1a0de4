// The program's start-up options and the small text helpers of the settings pages.
#pragma once

#include <string>
#include <vector>

namespace vorlane {

// What the command line asked for; read by start-up and the profile load.
struct StartupOptions {
  std::string OptionProfile;
  bool OptionMonitoringSet = false;
  bool OptionMonitoringOn = false;
  bool OptionQuiet = false;
  bool OptionWindowSet = false;
  bool OptionMinimised = false;
  bool OptionNoDevice = false;
  bool OptionDriverSet = false;
  std::string OptionDriverID;
  std::string OptionDriverParameters;
};

// Caption of the usage box and its text (lines joined by CR LF).
inline constexpr const char* kUsageTitle = "Vorlane - Command line parameters";
extern const char* const kUsageText;

// Reads the arguments as typed (argv[1..], copied before QApplication removes its own) into the
// options; "/l" sets DebugLogging. Every option error gets a box of its own, in argument order.
// True when a box was shown: the program then ends.
bool ParseCommandLine(const std::vector<std::string>& args, StartupOptions& options);

// Cuts a command-line text into arguments: blanks separate, double quotes group (a piece that is
// wholly quoted loses its quotes), runs of blanks count as one.
std::vector<std::string> SplitCommandLine(const std::string& text);

}  // namespace vorlane
