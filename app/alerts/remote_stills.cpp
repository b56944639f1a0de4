/*
 * Filters a server listing down to the names of stills and builds an HTML table from such names.
 * RemoteStills reduces a line to its bare file name and tests length, prefix, extension and middle
 * part; HistoryPage writes one row per name in the order given.
 */
#include "app/alerts/remote_stills.h"

#include <algorithm>
#include <cctype>

namespace vorlane {
namespace {

constexpr size_t kRemoteNameLetters = 13;

std::string Lowercase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Works in one pass over the source, so the "&" of an inserted "&lt;" is not escaped again. Double
// quotes matter because the name goes into a quoted src attribute.
std::string EscapeHtml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> RemoteStills(const std::vector<std::string>& listing, const std::string& prefix) {
  std::vector<std::string> names;
  const std::string lowerPrefix = Lowercase(prefix);
  for (const std::string& line : listing) {
    std::string name = line;
    while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
    name = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    // With the prefix "web" a name must have 3 + 13 + 4 = 20 characters. Testing this first keeps
    // the offsets below inside the name.
    if (name.size() != prefix.size() + kRemoteNameLetters + 4) continue;
    const std::string lower = Lowercase(name);
    if (lower.compare(0, prefix.size(), lowerPrefix) != 0 || lower.compare(lower.size() - 4, 4, ".jpg") != 0) {
      continue;
    }
    const auto letters = name.begin() + static_cast<std::ptrdiff_t>(prefix.size());
    if (!std::all_of(letters, letters + kRemoteNameLetters, [](char c) { return std::isalnum(static_cast<unsigned char>(c)); })) {
      continue;
    }
    // Kept in the letter case of the listing, as in "web0123456789abc.JPG", because a server may
    // tell cases apart.
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return Lowercase(a) == Lowercase(b); }),
              names.end());
  return names;
}

// An empty list gives a table without rows. The image links are bare names, so the page must lie
// in the same folder as the stills.
std::string HistoryPage(const std::vector<std::string>& names) {
  std::string page =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">\r\n"
      "<html>\r\n"
      " <head>\r\n"
      "  <title>Vorlane History</title>\r\n"
      " </head>\r\n"
      " <body>\r\n"
      "  <a href=index.html>Back to the main page</a>\r\n"
      "  <table>\r\n";
  for (const std::string& name : names) {
    const std::string escaped = EscapeHtml(name);
    page += "   <tr><td><img src=\"" + escaped + "\" alt=\"\"></td><td>" + escaped + "</td></tr>\r\n";
  }
  page += "  </table>\r\n </body>\r\n</html>";
  return page;
}

}  // namespace vorlane
