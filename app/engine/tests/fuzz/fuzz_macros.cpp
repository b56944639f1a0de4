// Macro words in a text a profile or a remote-settings file gives (overlay text, mail, pages):
// the input's pieces between NUL bytes are the text, then the title, location, home page,
// home page label and logo address the words insert. Any text expands without a crash; a text
// without "[" comes back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/engine/macros.h"
#include "app/settings/settings.h"
#include "app/settings/tests/fuzz/fuzz_program_folder.h"
#include "platform/time/clock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vorlane::FuzzProgramFolder folder("fuzz_macros");
  static vorlane::FakeClock clock(std::chrono::system_clock::time_point(std::chrono::seconds(1797000000)));
  static vorlane::Settings* settings = new vorlane::Settings;
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> pieces;
  for (size_t start = 0;;) {
    const size_t end = input.find('\0', start);
    pieces.push_back(input.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  pieces.resize(6);
  settings->TemplateTitle = pieces[1];
  settings->TemplateLocation = pieces[2];
  settings->TemplateHomepageURL = pieces[3];
  settings->TemplateHomepageLabel = pieces[4];
  settings->TemplateImageURL = pieces[5];
  const std::string result = vorlane::ParseMacros(pieces[0], {.settings = settings, .clock = &clock});
  if (pieces[0].find('[') == std::string::npos && result != pieces[0]) abort();
  return 0;
}
