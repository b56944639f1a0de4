/*
 * Reads the optional branding file into a Branding value and keeps one shared copy for the
 * program. LoadOEMInfo fills that copy; until it runs, CurrentBranding gives empty values and
 * ProductName the built-in name.
 */
#include "app/settings/branding.h"

#include "platform/files/files.h"
#include "platform/ini/userstore.h"

namespace vorlane {

namespace {

Branding& SharedBranding() {
  static Branding branding;
  return branding;
}

// An empty value stays empty; joining it would turn "no picture" into the folder's own path.
std::string PicturePath(const std::string& folder, const std::string& value) {
  if (value.empty() || value.front() == '/') return value;
  return JoinPath(folder, value);
}

}  // namespace

Branding ReadBranding(const std::string& folder) {
  Branding branding;
  const std::string file = JoinPath(folder, kBrandingFileName);
  branding.OEMInfoPresent = FileExists(file);
  if (!branding.OEMInfoPresent) return branding;
  auto read = [&file](const char* section, const char* key) {
    // The section is appended to the file's path, as in ".../oeminfo.dat/graphics".
    return RegistryReadValue(kPrivateProfileRoot, file + "/" + section, key);
  };
  branding.OEMProductName = read("products", "name");
  branding.OEMBanner = PicturePath(folder, read("graphics", "banner"));
  branding.OEMSplash = PicturePath(folder, read("graphics", "splash"));
  branding.OEMIcon = PicturePath(folder, read("graphics", "icon"));
  branding.OEMWebsite = read("support", "website");
  branding.OEMEmail = read("support", "email");
  branding.OEMPhone = read("support", "phone");
  return branding;
}

void LoadOEMInfo() { SharedBranding() = ReadBranding(ProgramFolder()); }

// Refers to the shared object itself, so a later LoadOEMInfo changes what the holder sees.
const Branding& CurrentBranding() { return SharedBranding(); }

std::string ProductName() {
  const Branding& branding = SharedBranding();
  if (branding.OEMInfoPresent && !branding.OEMProductName.empty()) return branding.OEMProductName;
  return kBuiltInProductName;
}

}  // namespace vorlane
