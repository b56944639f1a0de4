// Settings::WriteProfile: every field into a version-59 profile, replacing the old file only when
// the new one is complete.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "app/common/daily_log.h"
#include "app/settings/encryption.h"
#include "app/settings/field_table.h"
#include "app/settings/profile_path.h"
#include "app/settings/profile_records.h"
#include "app/settings/record_codec.h"
#include "app/settings/settings.h"
#include "platform/core/errors.h"
#include "platform/files/fd_io.h"
#include "platform/files/file_errors.h"
#include "platform/files/files.h"
#include "platform/files/unique_fd.h"

namespace vorlane {
namespace {

// Writes one table entry in the form the reader expects of version 59. The values inside a preset
// or a mask must keep the order used in ReadPresets and ReadMasks, as nothing in the file names
// them.
void WriteRecord(RecordWriter& out, SettingsFields& s, const ProfileRecord& record, const std::string& key) {
  switch (record.Type) {
    case RecordType::Boolean:
      out.WriteBoolean(*std::get<bool*>(FindField(record.Field)->Ref(s)));
      break;
    case RecordType::Integer:
      out.WriteInteger(*std::get<int16_t*>(FindField(record.Field)->Ref(s)));
      break;
    case RecordType::Long:
      out.WriteLong(*std::get<int32_t*>(FindField(record.Field)->Ref(s)));
      break;
    case RecordType::Single:
      out.WriteSingle(*std::get<float*>(FindField(record.Field)->Ref(s)));
      break;
    case RecordType::Double:
      out.WriteDouble(*std::get<double*>(FindField(record.Field)->Ref(s)));
      break;
    case RecordType::Text: {
      const std::string& text = *std::get<std::string*>(FindField(record.Field)->Ref(s));
      // The key comes from ScramblerKey on the program folder, as in the reader, which undoes this
      // step from version 59 on.
      out.WriteRecordString(record.Convert == Conversion::Password ? ScrambleText(text, key) : text);
      break;
    }
    case RecordType::Bytes:
      out.WriteRecordBytes(s.PTZSettings.value_or(Bytes{}));
      break;
    case RecordType::Presets:
      out.WriteLong(static_cast<int32_t>(s.PTZPresets.size()));
      for (const PTZPreset& preset : s.PTZPresets) {
        out.WriteRecordString(preset.Name);
        out.WriteSingle(preset.Pan);
        out.WriteSingle(preset.Tilt);
        out.WriteBoolean(preset.RoamingEnabled);
        out.WriteLong(preset.RoamingDelay);
      }
      break;
    case RecordType::Masks:
      out.WriteLong(s.Masks.Count());
      for (const StoredMask& mask : s.Masks.Stored()) {
        // No leading integer here: the reader expects it only up to version 46.
        out.WriteBoolean(mask.Enabled);
        out.WriteBoolean(mask.Visible);
        out.WriteDouble(mask.Left);
        out.WriteDouble(mask.Top);
        out.WriteDouble(mask.Width);
        out.WriteDouble(mask.Height);
        out.WriteBoolean(mask.Transparent);
        out.WriteLong(mask.Colour);
      }
      break;
    case RecordType::EndMarker:
      out.WriteRecordString("EOF");
      break;
    // Nothing is written for these types. The table must therefore not give version 59 a
    // FixedText38 or OldSchedule record, or the reader would look for one that is not there.
    case RecordType::FixedText38:
    case RecordType::OldSchedule:
    case RecordType::Step:
      break;
  }
}

// Must keep matching the names that ReplaceFile makes from ".profile-XXXXXX", or leftovers would
// stay.
constexpr const char* kTempPattern = ".profile-*";

// Writes the bytes to a temporary file in tempFolder and renames it over path with mode 0600.
void ReplaceFile(const std::string& path, const Bytes& bytes, const std::string& tempFolder) {
  // mkostemp writes the real name over the six X, so the string holds the path to rename later. A
  // rename does not cross file systems, so this folder and the profile must share one.
  std::string temp = JoinPath(tempFolder, ".profile-XXXXXX");
  UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (!fd.Valid()) RaiseFileError(temp, errno);
  // The old profile stays as it was; the log names the cause (a full disk, most often).
  const auto fail = [&](int error) {
    fd.Reset();
    ::unlink(temp.c_str());
    WriteLog("There was an error saving the settings file");
    WriteLog("The profile " + path + " is kept as it was: " + std::strerror(error));
    RaiseFileError(path, error);
  };
  // The bytes are flushed before the rename. Otherwise a power loss could leave the new name on a
  // file without its content.
  if (::fchmod(fd.Get(), 0600) != 0 || !WriteAll(fd.Get(), bytes.data(), bytes.size()) || ::fsync(fd.Get()) != 0) {
    fail(errno);
  }
  if (::close(fd.Release()) != 0) fail(errno);
  // The rename swaps the whole file at once, so another program opening the path finds the old
  // profile or the new one, not a part.
  if (::rename(temp.c_str(), path.c_str()) != 0) fail(errno);
}

}  // namespace

// A leftover remains when the program ends between creating the file and renaming it. Do not call
// this during a save, as the file being written matches the pattern too. Files that cannot be
// removed are not counted.
int32_t RemoveProfileTempFiles(const std::string& programFolder) {
  std::vector<std::string> names;
  int32_t count = 0;
  int64_t total = 0;
  ListFiles(names, programFolder, kTempPattern, count, total);
  int32_t removed = 0;
  for (const std::string& name : names) {
    if (RemoveFile(JoinPath(programFolder, name))) ++removed;
  }
  if (removed > 0) WriteLog("Removed " + std::to_string(removed) + " unfinished settings file(s)");
  return removed;
}

void Settings::WriteProfile() {
  if (!IsBareFileName(CurrentProfile)) {
    RaiseError(err::kInvalidCall, "The profile name \"" + CurrentProfile + "\" is not a file name");
  }
  Folders& folders = ActiveFolders();
  const std::string path = ProfilePath(folders.ProfilesFolder, CurrentProfile);
  struct stat status {};
  // Tests the write bits of owner, group and others together: mode 0444 stops here, 0644 goes on.
  // The test is needed because a rename asks for rights on the folder and would replace a
  // read-only file.
  if (::stat(path.c_str(), &status) == 0 && (status.st_mode & 0222) == 0) {
    WriteLog("The settings file is read only");
    return;
  }
  // Changes the object itself, so that it matches what reading the file back gives: an empty
  // array, not a missing one.
  if (!PTZSettings) PTZSettings = Bytes{};
  const std::string key = ScramblerKey(folders.ProgramFolder);
  // The whole profile is built in memory first, so an error while encoding leaves the disk
  // untouched.
  RecordWriter out;
  out.WriteLong(kProfileVersion);
  for (const ProfileRecord& record : ProfileRecords()) {
    if (record.HeldBy(kProfileVersion)) WriteRecord(out, *this, record, key);
  }
  if (!MakePath(folders.ProfilesFolder)) RaiseFileError(folders.ProfilesFolder, ENOENT);
  ReplaceFile(path, out.Data(), folders.ProgramFolder);
  WriteLog("Settings saved");
}

}  // namespace vorlane
