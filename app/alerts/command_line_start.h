// Starting the command line of the execute alert (and the execute page's test).
#pragma once

#include <string>

namespace vorlane {

struct CommandStart {
  bool started = false;
  std::string error;  // the system's text when it did not start
};

// Splits the text into a program and its arguments by the rules of QProcess::splitCommand
// (blanks separate, double quotes group, tripled quotes give one), expands the macros of each
// piece on its own and starts the program without waiting. No shell is involved: a macro value
// never becomes more than the one argument it stands in.
CommandStart StartCommandLine(const std::string& text);

}  // namespace vorlane
