/*
 * Cuts text at each separator; EndedLines is Split without the unended tail.
 */
#include "ptz/text_lines.h"

namespace vorlane::ptz {

std::vector<std::string> EndedLines(std::string_view text, std::string_view separator) {
  std::vector<std::string> lines = Split(text, separator);
  // Split returns at least one piece, even for an empty text, so there is one to drop. With ";" as
  // separator, "a;b" leaves only "a".
  lines.pop_back();
  return lines;
}

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  // The separator must not be empty: it would match at start each time and the loop would never
  // end.
  while (true) {
    const size_t end = text.find(separator, start);
    if (end == std::string_view::npos) break;
    pieces.emplace_back(text.substr(start, end - start));
    start = end + separator.size();
  }
  pieces.emplace_back(text.substr(start));
  return pieces;
}

}  // namespace vorlane::ptz
