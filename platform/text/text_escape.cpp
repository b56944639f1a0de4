/*
 * Turns text into a form without line breaks and back, deciding each escape from at most two
 * neighbouring bytes.
 */
#include "platform/text/text_escape.h"

namespace vorlane {

std::string EscapeText(std::string_view text, NulEscape nul) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\r' || c == '\n') {
      // Skipping the LF makes a CR LF pair one escape instead of two.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\\n";
    } else if (c == '\0' && nul == NulEscape::Escape) {
      out += "\\0";
    } else {
      out += c;
    }
  }
  return out;
}

std::string UnescapeText(std::string_view text, NulEscape nul) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A backslash in last place has no partner and is copied unchanged.
    if (c == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == '\\' || next == 'n' || (next == '0' && nul == NulEscape::Escape)) {
        if (next == '\\') out += '\\';
        else if (next == 'n') out += "\r\n";
        else out += '\0';
        // Consuming both bytes keeps an escaped backslash followed by n from being read as a line
        // break.
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace vorlane
