// The program's command line: the input's pieces between NUL bytes are the arguments as typed
// (an argument cannot hold a NUL); option errors show their boxes (answered at once) and never
// crash. The whole input is also cut as a command text: the pieces hold every character of the
// text but the separating blanks and the quotes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/settings/command_line.h"
#include "app/settings/tests/fuzz/fuzz_program_folder.h"

namespace {

std::string WithoutBlanksAndQuotes(const std::string& text) {
  std::string kept;
  for (char c : text) {
    if (c != ' ' && c != '"') kept += c;
  }
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vorlane::FuzzProgramFolder folder("fuzz_command_line");
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  for (size_t start = 0; size > 0;) {
    const size_t end = input.find('\0', start);
    args.push_back(input.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  vorlane::StartupOptions options;
  vorlane::ParseCommandLine(args, options);
  if (!options.OptionProfile.empty() && options.OptionProfile.find('\0') != std::string::npos) abort();

  std::string joined;
  for (const std::string& piece : vorlane::SplitCommandLine(input)) joined += piece;
  if (WithoutBlanksAndQuotes(joined) != WithoutBlanksAndQuotes(input)) abort();
  return 0;
}
