/*
 * Reads the table from the top, cutting comments at '#', and returns the first word of the first
 * line that lists the extension; an unreadable table yields no lines.
 */
#include "tools/content_type.h"

#include <fstream>
#include <sstream>

#include "platform/text/text_compare.h"

namespace vorlane {

std::string ContentTypeOf(std::string_view extension, const std::string& mimeTypesPath) {
  std::ifstream table(mimeTypesPath);
  if (!extension.empty()) {
    std::string line;
    while (std::getline(table, line)) {
      if (const size_t comment = line.find('#'); comment != std::string::npos) line.resize(comment);
      std::istringstream words(line);
      std::string type, listed;
      // Blank and comment-only lines hold no type.
      if (!(words >> type)) continue;
      while (words >> listed) {
        if (EqualsIgnoreCase(listed, extension)) return type;
      }
    }
  }
  return std::string(kUnknownContentType);
}

}  // namespace vorlane
