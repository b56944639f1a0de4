// The rules for a profile's name and the renaming of a profile file. Widgets-free.
#pragma once

#include <optional>
#include <string>

namespace vorlane {

inline constexpr const char* kProfileNameEmpty = "You need to enter a profile name";
inline constexpr const char* kProfileNameBadCharacters =
    "You can not use any of the following characters in the profile name:\r\n\\ / : * ? # ' \" < > |";
inline constexpr const char* kProfileNameTooLong = "You can not have a profile name greater than 255 characters long";
inline constexpr const char* kProfileNameFirstCharacter = "The profile name needs to start with an alphanumeric character";
inline constexpr const char* kProfileNameReserved =
    "You can not use any of the following reserved names as the profile name:\r\nCON, AUX, COM?, LPT?, PRN, NUL";

// The message of the first rule the name breaks, nothing when it passes. A name that passes is a
// bare file name.
std::optional<std::string> ProfileNameError(const std::string& name);

// True when the names are the same, ignoring ASCII letter case.
bool SameProfileName(const std::string& a, const std::string& b);

// Renames the profile file oldName to newName inside folder, never replacing an existing file.
// Empty when done, else the reason it failed.
std::string RenameProfileFile(const std::string& folder, const std::string& oldName, const std::string& newName);

}  // namespace vorlane
