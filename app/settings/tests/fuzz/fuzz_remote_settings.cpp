// A remote-settings file as a console, or anyone who may write the shared folder, leaves it,
// imported through Settings::LoadRemoteSettings: refused or imported whole, never a crash, and the
// file-name fields stay bare names.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/settings/remote_settings.h"
#include "app/settings/settings.h"
#include "app/settings/tests/fuzz/fuzz_program_folder.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vorlane::FuzzProgramFolder folder("fuzz_remote_settings");
  const std::string file = folder.path + "cam1.settings";
  if (!vorlane::WriteFileBytes(file, vorlane::Bytes(data, data + size))) abort();
  vorlane::Settings settings;
  settings.CurrentProfile = "Fuzz";
  settings.ReadProfile();
  const vorlane::RemoteImportResult result = settings.LoadRemoteSettings(file);
  if (result.imported) {
    for (const std::string* name : {&settings.ConnectCameraName, &settings.FTPTemplate, &settings.WebcamTemplateName,
                                    &settings.ScheduleFinishProfile}) {
      if (!name->empty() && !vorlane::IsBareFileName(*name)) abort();
    }
    if (settings.DetectionBlockSize < 1 || settings.DetectionBlockSize > settings.DetectionStepSize) abort();
    settings.SaveRemoteSettings(file);
  }
  return 0;
}
