// Windows wildcard matching for folder listings.
#include <string_view>

#include "platform/files/files.h"
#include "platform/text/text_compare.h"

namespace vorlane {
namespace {

// Length in bytes of the UTF-8 character that starts at text[i] ("?" matches one character).
size_t CharacterLength(std::string_view text, size_t i) {
  size_t n = 1;
  while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
  return n;
}

// "*" any run (also empty), "?" one character, everything else itself ignoring ASCII case.
bool GlobMatch(std::string_view name, std::string_view pattern) {
  size_t n = 0;
  size_t p = 0;
  size_t starPattern = std::string_view::npos;
  size_t starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starPattern = p++;
      starName = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n += CharacterLength(name, n);
    } else if (p < pattern.size() && LowerAscii(pattern[p]) == LowerAscii(name[n])) {
      ++p;
      ++n;
    } else if (starPattern != std::string_view::npos) {
      p = starPattern + 1;
      starName += CharacterLength(name, starName);
      n = starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool WildcardMatch(std::string_view name, std::string_view pattern) {
  if (GlobMatch(name, pattern)) return true;
  // As on Windows, a closing ".*" may also match nothing, so "*.*" matches every name (dotless ones
  // too) and "log.*" matches "log".
  return pattern.ends_with(".*") && GlobMatch(name, pattern.substr(0, pattern.size() - 2));
}

}  // namespace vorlane
