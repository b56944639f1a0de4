// The optional branding file "oeminfo.dat" in the program folder: product name, pictures and
// support contacts that replace the built-in ones.
#pragma once

#include <string>

namespace vorlane {

struct Branding {
  bool OEMInfoPresent = false;
  std::string OEMProductName;
  std::string OEMBanner;  // pictures: full paths once loaded
  std::string OEMSplash;
  std::string OEMIcon;
  std::string OEMWebsite;
  std::string OEMEmail;
  std::string OEMPhone;
};

inline constexpr const char* kBrandingFileName = "oeminfo.dat";
inline constexpr const char* kBuiltInProductName = "Vorlane";

// Reads the branding file of the folder (ProgramFolder() by default); all empty without it.
// A picture value that is not absolute is taken relative to the folder.
Branding ReadBranding(const std::string& folder);

// Reads the branding of ProgramFolder() into the program's shared values.
void LoadOEMInfo();
const Branding& CurrentBranding();

// The branded product name when the file gives one, else "Vorlane".
std::string ProductName();

}  // namespace vorlane
