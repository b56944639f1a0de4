/*
 * Supplies the folders and clock a Settings object works with, keeps the default profile's name in
 * the user's registry key, and encodes text as hexadecimal digits. Folders and clock from the
 * services come first, with a fallback when the pointer is null.
 */
#include "app/settings/settings.h"

#include "platform/files/files.h"
#include "platform/ini/userstore.h"

namespace vorlane {

Folders Folders::Of(std::string programFolder) {
  Folders folders;
  folders.ProgramFolder = WithSeparator(programFolder.empty() ? vorlane::ProgramFolder() : programFolder);
  folders.ProfilesFolder = folders.ProgramFolder + "Profiles/";
  folders.WorkingFolder = folders.ProgramFolder;
  return folders;
}

Folders& Settings::ActiveFolders() {
  if (services_.folders != nullptr) return *services_.folders;
  // Built once and then kept, so that later changes made through the returned reference are not
  // lost on the next call.
  if (!ownFoldersSet_) {
    ownFolders_ = Folders::Of();
    ownFoldersSet_ = true;
  }
  return ownFolders_;
}

const Clock& Settings::ActiveClock() const {
  return services_.clock != nullptr ? *services_.clock : SystemClock::Instance();
}

std::string Settings::Default() const {
  std::string name = RegistryReadValue(kHKeyCurrentUser, kVorlaneKeyPath, "Profile");
  return name.empty() ? kDefaultProfileName : name;
}

void Settings::StoreDefault(const std::string& name) {
  RegistryCreateKey(kHKeyCurrentUser, kVorlaneKeyPath);
  RegistryWriteValue(kHKeyCurrentUser, kVorlaneKeyPath, "Profile", name);
}

std::string HexEncodeString(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(text.size() * 2);
  for (const char ch : text) {
    // A plain char may be signed, and a negative value would index outside kDigits. Byte 0xE9
    // gives 14 and 9, so "E9".
    const auto byte = static_cast<unsigned char>(ch);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

}  // namespace vorlane
