// The program's one configuration object: the 208 public fields of a profile, with the operations
// that save it and name the default profile. The profile file itself is profile_reader.cpp and
// profile_writer.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings/masks/masks.h"
#include "app/settings/settings_fields.h"
#include "platform/data/bytes.h"
#include "platform/time/clock.h"
#include "platform/time/oledate.h"

namespace vorlane {

class SettingsHost;
class TriggerRegistry;
struct RemoteImportResult;

// One camera preset with its tour settings; a profile stores exactly these five values.
struct PTZPreset {
  std::string Name;
  float Pan = 0;
  float Tilt = 0;
  bool RoamingEnabled = false;
  int32_t RoamingDelay = 0;

  bool operator==(const PTZPreset&) const = default;
};

using PresetList = std::vector<PTZPreset>;
using MaskValues = Masks;

// The program's folders, each ending in "/".
struct Folders {
  std::string ProgramFolder;
  std::string ProfilesFolder;  // ProgramFolder + "Profiles/"
  std::string WorkingFolder;   // set by every profile read from MainWorkingPath
  // Set by every profile load.
  std::string TemplatesFolder;  // ProgramFolder + "Templates/"
  std::string StillsFolder;     // WorkingFolder + "Stills/"
  std::string VideosFolder;     // WorkingFolder + "Videos/"

  // The folders of a program folder ("" gives ProgramFolder()).
  static Folders Of(std::string programFolder = "");
};

enum class FieldType { Boolean, Integer, Long, Single, Double, Date, String, OptionalBytes, Presets, MaskList };

template <FieldType>
struct FieldCType;
template <> struct FieldCType<FieldType::Boolean> { using type = bool; };
template <> struct FieldCType<FieldType::Integer> { using type = int16_t; };
template <> struct FieldCType<FieldType::Long> { using type = int32_t; };
template <> struct FieldCType<FieldType::Single> { using type = float; };
template <> struct FieldCType<FieldType::Double> { using type = double; };
template <> struct FieldCType<FieldType::Date> { using type = OleDate; };
template <> struct FieldCType<FieldType::String> { using type = std::string; };
template <> struct FieldCType<FieldType::OptionalBytes> { using type = std::optional<Bytes>; };
template <> struct FieldCType<FieldType::Presets> { using type = PresetList; };
template <> struct FieldCType<FieldType::MaskList> { using type = MaskValues; };

// The fields alone, zero and empty until the first profile read.
struct SettingsFields {
#define VORLANE_DECLARE_FIELD(kind, name, value) FieldCType<FieldType::kind>::type name{};
  VORLANE_SETTINGS_FIELDS(VORLANE_DECLARE_FIELD)
#undef VORLANE_DECLARE_FIELD

  bool operator==(const SettingsFields&) const = default;
};

// What the settings object works with; every pointer may be null: no host means no windows (a
// main window height of 0), no registry means the triggers are not replaced, no clock means the
// system clock, no folders means Folders::Of().
struct SettingsServices {
  SettingsHost* host = nullptr;
  TriggerRegistry* triggers = nullptr;
  const Clock* clock = nullptr;
  Folders* folders = nullptr;
  // Passwords are read as stored, still scrambled, so that reading needs no key file (and makes
  // none): for tools that show passwords masked.
  bool passwordsScrambled = false;
  // A profile file that cannot be read is copied aside before its defaults can be saved over it;
  // tools that never write an unreadable profile leave it alone.
  bool keepUnreadableCopy = true;
};

class Settings : public SettingsFields {
 public:
  Settings() = default;
  explicit Settings(SettingsServices services) : services_(services) {}

  const SettingsServices& Services() const { return services_; }
  void SetServices(SettingsServices services) { services_ = services; }

  // Takes the window state into the fields and writes the profile; with a name, that name becomes
  // CurrentProfile first. Errors of the host or the writer reach the caller.
  void Save(const std::optional<std::string>& profileId = std::nullopt);

  // The per-user "Profile" value, "Vorlane" when empty or missing.
  std::string Default() const;
  // Makes `name` the profile the next plain start loads.
  static void StoreDefault(const std::string& name);

  // Reads the file of CurrentProfile into every other field; never fails (problems end in a
  // message and the defaults; a damaged, too old or too new file is first copied beside itself as
  // "<name>.unreadable-yymmddhhmmss", named in the log line and the message). Sets the folders' WorkingFolder and replaces the triggers.
  void ReadProfile();
  // Writes every field to the file of CurrentProfile. Raises ComError on failure, keeping the old
  // file; a read-only profile is left alone with a log line.
  void WriteProfile();

  // Writes the console-editable fields, the profile list and the masks into the remote-settings
  // file at path, keeping the file's other keys; false when it cannot be written.
  bool SaveRemoteSettings(const std::string& path);
  // Reads the remote-settings file at path into a copy of the fields and checks every value; only
  // when all are good (numbers clamped into their ranges) is the profile written from the copy,
  // then the fields taken over and the triggers updated in place. Logs the changed field names or
  // the refusal. A missing file changes nothing but writes the profile.
  RemoteImportResult LoadRemoteSettings(const std::string& path);

  // The folders in use (the services' folders, else the program folder's).
  Folders& ActiveFolders();
  const Clock& ActiveClock() const;

 private:
  SettingsServices services_;
  Folders ownFolders_;
  bool ownFoldersSet_ = false;
};

// Removes the temporary files of profile writes that never finished (the program was killed or the
// machine lost power between writing and renaming). For the start of the one program instance
// only: it would take the file of a write in progress. Returns how many were removed.
int32_t RemoveProfileTempFiles(const std::string& programFolder);

// Each byte of the text as two upper-case hexadecimal digits ("abc" -> "616263").
std::string HexEncodeString(std::string_view text);

inline constexpr const char* kDefaultProfileName = "Vorlane";

}  // namespace vorlane
