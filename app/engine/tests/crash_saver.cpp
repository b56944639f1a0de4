// Test helper of crash_safety_test: saves in a loop until it is killed, writing the number of each
// finished save to stdout as 4 bytes (little-endian), so the test kills it at a moment of its
// choosing.
//   crash_saver profile <program folder> <first save number>
//     saves the profile "Crash" through Settings::Save, its texts derived from the save number
//   crash_saver stills <program folder> <first save number>
//     saves one still a second (a test clock from 15 March 2024 09:30:00 plus the save number)
//     through the still-file code, each with its day index record
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/engine/stills/frame_jpeg.h"
#include "app/engine/stills/still_files.h"
#include "app/engine/tests/crash_saver_texts.h"
#include "app/settings/settings.h"
#include "imaging/dib_section.h"
#include "platform/time/clock.h"

namespace vorlane {
namespace {

void Report(uint32_t saved) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(saved), static_cast<uint8_t>(saved >> 8),
                            static_cast<uint8_t>(saved >> 16), static_cast<uint8_t>(saved >> 24)};
  if (::write(STDOUT_FILENO, bytes, sizeof bytes) != sizeof bytes) std::exit(3);
}

[[noreturn]] void SaveProfiles(Folders& folders, uint32_t next) {
  Settings settings(SettingsServices{.folders = &folders});
  settings.CurrentProfile = kCrashProfileName;
  for (;; ++next) {
    settings.OverlayText = CrashOverlayText(next);
    settings.ScheduleDay7 = CrashScheduleText(next);
    settings.Save();
    Report(next);
  }
}

[[noreturn]] void SaveStills(Folders& folders, uint32_t next) {
  folders.StillsFolder = folders.ProgramFolder + "Stills/";
  Settings settings(SettingsServices{.folders = &folders});
  settings.MainGUID = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";
  settings.MainSaveQuality = 75;
  DIBSection frame;
  if (!frame.Create(64, 48)) std::exit(4);
  frame.RandomiseBits(false);
  FrameJpeg jpeg;
  FakeClock clock(CrashStillsStart());
  StillFiles stills(settings, frame, jpeg, clock);
  for (;; ++next) {
    clock.SetNow(CrashStillsStart() + std::chrono::seconds(next));
    stills.SaveMotionImage(next % 2 == 0);
    Report(next);
  }
}

}  // namespace
}  // namespace vorlane

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: crash_saver profile|stills <program folder> <first save number>\n");
    return 2;
  }
  const std::string mode = argv[1];
  vorlane::Folders folders = vorlane::Folders::Of(argv[2]);
  const auto next = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10));
  if (mode == "profile") vorlane::SaveProfiles(folders, next);
  if (mode == "stills") vorlane::SaveStills(folders, next);
  return 2;
}
