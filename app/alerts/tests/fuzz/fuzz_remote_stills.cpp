// An FTP name listing from the server, split at line ends, through the still filter and the
// history page; the first line is the prefix.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/alerts/remote_stills.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const std::string prefix = lines.front();
  lines.erase(lines.begin());
  const std::vector<std::string> stills = vorlane::RemoteStills(lines, prefix);
  vorlane::HistoryPage(stills);
  return 0;
}
