// An INI file's text: read as sections and keys, changed one line, and written back with every
// other line as it was.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ini/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vorlane::IniText ini(text);
  // Names come from the text itself so that matching paths are reached.
  const size_t cut = text.find('\n');
  const std::string_view first = text.substr(0, cut == std::string_view::npos ? text.size() : cut);
  const std::string section(first.substr(0, first.size() / 2));
  const std::string key(first.substr(first.size() / 2));
  ini.Get(section, key);
  ini.HasSection(section);
  if (ini.Text() != text && text.substr(0, 3) != "\xEF\xBB\xBF") abort();
  ini.Set(section, key, "value");
  ini.Remove(section, key);
  ini.EnsureSection(section);
  vorlane::IniText again(ini.Text());
  if (again.Text() != ini.Text()) abort();
  return 0;
}
