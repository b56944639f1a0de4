// MakeShortcut: a desktop entry that starts a program with a list of arguments.
#include <string>

#include "platform/core/errors.h"
#include "platform/files/files.h"

namespace vorlane {
namespace {

// Control characters other than tab, newline and return have no place in a desktop entry value.
bool HasForbiddenControl(std::string_view text) {
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t' && c != '\n' && c != '\r') || u == 0x7F) return true;
  }
  return false;
}

// One Exec argument: always in double quotes, with `"`, "`", "$" and "\" escaped by a backslash and
// "%" doubled so it is no field code.
std::string QuoteExecArgument(std::string_view argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '%') {
      quoted += "%%";
      continue;
    }
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

// The escapes of a string value, applied after the Exec quoting.
std::string EscapeValue(std::string_view value) {
  std::string escaped;
  for (size_t i = 0; i < value.size(); ++i) {
    switch (const char c = value[i]) {
      case '\\': escaped += "\\\\"; break;
      case '\n': escaped += "\\n"; break;
      case '\t': escaped += "\\t"; break;
      case '\r': escaped += "\\r"; break;
      case ' ': escaped += i == 0 ? "\\s" : " "; break;
      default: escaped += c;
    }
  }
  return escaped;
}

}  // namespace

void MakeShortcut(const std::string& folder, const std::string& name, const std::string& target,
                  const std::vector<std::string>& arguments) {
  const std::string fileName = name + std::string(ShortcutExtension);
  bool valid = IsBareFileName(name) && IsBareFileName(fileName) && !HasForbiddenControl(name) &&
               !HasForbiddenControl(target);
  std::string exec = QuoteExecArgument(target);
  for (const std::string& argument : arguments) {
    valid = valid && !HasForbiddenControl(argument);
    exec += ' ';
    exec += QuoteExecArgument(argument);
  }
  if (!valid) RaiseError(err::kInvalidCall);

  const std::string entry = "[Desktop Entry]\nType=Application\nName=" + EscapeValue(name) +
                            "\nExec=" + EscapeValue(exec) + "\nTerminal=false\n";
  if (!MakePath(folder) || !WriteFileAtomic(JoinPath(folder, fileName), ToBytes(entry), 0644)) {
    RaiseError(err::kPathFileAccess);
  }
}

}  // namespace vorlane
