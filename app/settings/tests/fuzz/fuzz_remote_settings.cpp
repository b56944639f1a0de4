// A remote-settings file as a console, or anyone who may write the shared folder, leaves it,
// imported through Settings::LoadRemoteSettings: refused or imported whole, never a crash, and the
// file-name fields stay bare names. Fast enough to mean something: the program folder is in
// memory (each import writes the profile durably), the profile is read once and copied for each
// input, and the export is left to the targets of its parts (field texts, INI text), since
// rewriting every key of an INI text costs far more than the import.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/settings/remote_settings.h"
#include "app/settings/settings.h"
#include "app/settings/tests/fuzz/fuzz_program_folder.h"
#include "platform/files/files.h"

namespace {

const vorlane::Settings& Pristine() {
  static const vorlane::Settings* pristine = [] {
    auto* settings = new vorlane::Settings;
    settings->CurrentProfile = "Fuzz";
    settings->ReadProfile();
    return settings;
  }();
  return *pristine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vorlane::FuzzProgramFolder folder("fuzz_remote_settings");
  const std::string file = folder.path + "cam1.settings";
  if (!vorlane::WriteFileBytes(file, vorlane::Bytes(data, data + size))) abort();
  vorlane::Settings settings = Pristine();
  const vorlane::RemoteImportResult result = settings.LoadRemoteSettings(file);
  if (result.imported) {
    for (const std::string* name : {&settings.ConnectCameraName, &settings.FTPTemplate, &settings.WebcamTemplateName,
                                    &settings.ScheduleFinishProfile}) {
      if (!name->empty() && !vorlane::IsBareFileName(*name)) abort();
    }
    if (settings.DetectionBlockSize < 1 || settings.DetectionBlockSize > settings.DetectionStepSize) abort();
  } else if (!result.changed.empty()) {
    abort();
  }
  return 0;
}
