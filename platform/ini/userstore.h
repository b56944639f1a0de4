// The per-user registry values and private-profile files behind one set of calls.
//
// Root kHKeyCurrentUser keeps the program's values under "Software\Quentor\Vorlane" (and keys
// beneath it) in $XDG_CONFIG_HOME/Quentor/Vorlane.ini, one section per key path, always as text;
// a missing value reads "". Other key paths and roots read "" and ignore writes.
// Root 0 reads and writes an INI file: the key path is the file's path, "/" and the section name,
// split at the last "/"; values are escaped with EscapeText.
#pragma once

#include <cstdint>
#include <string>

namespace vorlane {

inline constexpr int32_t kHKeyCurrentUser = static_cast<int32_t>(0x80000001u);
inline constexpr int32_t kPrivateProfileRoot = 0;
inline constexpr const char* kVorlaneKeyPath = "Software\\Quentor\\Vorlane";

// $XDG_CONFIG_HOME/Quentor/Vorlane.ini ($HOME/.config when the variable is unset or relative).
std::string UserStoreFile();

// Creates the key; raises ComError 5 for root 0.
void RegistryCreateKey(int32_t root, const std::string& keyPath);
// Stores the value as text (numeric-looking text stays text).
void RegistryWriteValue(int32_t root, const std::string& keyPath, const std::string& name, const std::string& value);
// The stored text, "" when the file, key or value is missing. Root 0 reads at most 1023 characters.
std::string RegistryReadValue(int32_t root, const std::string& keyPath, const std::string& name);
// Removes the value; raises ComError 5 for root 0.
void RegistryDeleteValue(int32_t root, const std::string& keyPath, const std::string& name);

}  // namespace vorlane
