/*
 * Turns one command line into an argument list, expands the macros in it and starts the program
 * detached.
 */
#include "app/alerts/command_line_start.h"

#include <string.h>

#include <QProcess>
#include <vector>

#include "app/engine/macros.h"
#include "platform/processes/detached_process.h"

namespace vorlane {

CommandStart StartCommandLine(const std::string& text) {
  std::vector<std::string> argv;
  for (const QString& piece : QProcess::splitCommand(QString::fromStdString(text))) {
    argv.push_back(ParseMacros(piece.toStdString()));
  }
  // Empty or blank text splits into no pieces, which leaves no program to start.
  if (argv.empty()) return {.started = false, .error = "No program is given"};
  std::string error = StartDetachedProcess(argv);
  if (!error.empty()) return {.started = false, .error = std::move(error)};
  return {.started = true, .error = ""};
}

}  // namespace vorlane
