// Settings::ReadProfile: the profile file of any accepted version into the fields.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

#include "app/common/daily_log.h"
#include "app/settings/encryption.h"
#include "app/settings/field_table.h"
#include "app/settings/profile_path.h"
#include "app/settings/profile_records.h"
#include "app/settings/record_codec.h"
#include "app/settings/settings.h"
#include "app/settings/settings_host.h"
#include "app/settings/trigger_registry.h"
#include "app/common/message_box.h"
#include "platform/core/errors.h"
#include "platform/files/fd_io.h"
#include "platform/files/files.h"
#include "platform/data/guid.h"
#include "platform/text/text_compare.h"
#include "platform/files/unique_fd.h"

namespace vorlane {
namespace {

constexpr const char* kOldProfileMessage =
    "This is an old and unsupported profile. All settings will be set back to default.";
constexpr const char* kNewerProfileMessage =
    "This is an newer profile than this version of Vorlane supports. All settings will be set back to default.";
constexpr const char* kProblemMessage =
    "There was a problem loading this profile. All settings will be set back to default.";
constexpr const char* kScheduleResetMessage =
    "Because of the new scheduling system in Vorlane, the schedule settings have been reset.";

constexpr int32_t kLastMinuteVersion = 39;
constexpr int32_t kLastUrlSourceVersion = 49;
constexpr int32_t kLastPTZTextVersion = 56;
constexpr int32_t kLastRawScheduleVersion = 58;
constexpr int32_t kFirstScrambledVersion = 59;
// The same 128 bytes as kRecordSize, but signed, to compare with a file size.
constexpr int64_t kProfileRecordLength = 128;

// Rounds to the nearest whole number, with halves going to the even one in the default rounding
// mode: 2.5 gives 2 and 3.5 gives 4. NaN, infinities and values outside the 32-bit range raise an
// overflow error instead of being cut down by the cast.
int32_t ToLong(double value) {
  if (!std::isfinite(value) || value < std::numeric_limits<int32_t>::min() ||
      value > std::numeric_limits<int32_t>::max()) {
    RaiseError(err::kOverflow);
  }
  return static_cast<int32_t>(std::lrint(value));
}

// One pass over the records for one version; a version of 0 or less reads nothing.
class ReadPass {
 public:
  // The reader may be null as long as the version holds nothing but steps, because Read is the one
  // place that uses it. The settings and their folders are held by reference, so the pass changes
  // the caller's objects directly.
  ReadPass(Settings& settings, int32_t version, RecordReader* in)
      : s_(settings), version_(version), in_(in), folders_(settings.ActiveFolders()) {}

  void Run() {
    // Defaults go in before any record is read, so a field that this version does not store keeps
    // its default. Without a host the window height counts as 0.
    const SettingsHost* host = s_.Services().host;
    ApplyDefaults(s_, {.MainWindowHeight = ToLong(host != nullptr ? host->MainWindowHeight() : 0.0),
                       .NewGUID = NewGUIDString(),
                       .Now = OleNow(s_.ActiveClock()),
                       .ProgramFolder = folders_.ProgramFolder});
    for (const ProfileRecord& record : ProfileRecords()) {
      // A record that the version does not hold is skipped without reading, because the file has
      // nothing at that place. Reading here would shift every later value by one record.
      if (!record.HeldBy(version_)) continue;
      // Steps use up no record. They run at their place in the table and so see the fields filled
      // before them, but not those that follow.
      if (record.Type == RecordType::Step) {
        RunStep(record.Convert);
      } else {
        Read(record);
      }
    }
    // The version of a stub file carries the mode: -1 gives 0, -2 gives 1 and -3 gives 2. This
    // comes after the defaults, which would otherwise overwrite it.
    if (version_ >= -3 && version_ <= -1) s_.DetectionMode = -version_ - 1;  // web camera, time-lapse, motion
  }

 private:
  // The name must be in the field table, as the result of FindField is not tested. A T other than
  // the field's own type makes std::get throw.
  template <class T>
  T& Field(std::string_view name) {
    return *std::get<T*>(FindField(name)->Ref(s_));
  }

  void Replace(TriggerKind kind, int32_t events, int32_t delay, int32_t buffer) {
    if (TriggerRegistry* triggers = s_.Services().triggers) triggers->Replace(kind, events, delay, buffer);
  }

  void RunStep(Conversion step) {
    switch (step) {
      case Conversion::WorkingPath:
        if (s_.MainWorkingPath.empty()) s_.MainWorkingPath = folders_.ProgramFolder;
        // The folders belong to the settings object, not to this pass, so code that asks for the
        // working folder afterwards gets the new one.
        folders_.WorkingFolder = s_.MainWorkingPath;
        break;
      case Conversion::LostFeedAction:
        s_.MainLostFeedAction = 2;
        break;
      case Conversion::TimespanTrigger:
        Replace(TriggerKind::TimespanStart, s_.TimespanTriggerEvents, s_.TimespanTriggerDelay, 0);
        break;
      case Conversion::DialUpTrigger:
        Replace(TriggerKind::DialUp, s_.ConnectDialUpTriggerEvents, s_.ConnectDialUpTriggerDelay,
                s_.ConnectDialUpBuffer);
        break;
      case Conversion::ConsoleTrigger:
        Replace(TriggerKind::Console, s_.ConnectConsoleTriggerEvents, s_.ConnectConsoleTriggerDelay, 0);
        break;
      case Conversion::EmailTrigger:
        Replace(TriggerKind::Email, s_.EmailTriggerEvents, s_.EmailTriggerDelay, s_.EmailBuffer);
        break;
      case Conversion::FTPTrigger:
        Replace(TriggerKind::FTP, s_.FTPTriggerEvents, s_.FTPTriggerDelay, s_.FTPBuffer);
        break;
      case Conversion::ExecuteTrigger:
        Replace(TriggerKind::Execute, s_.ExecuteTriggerEvents, s_.ExecuteTriggerDelay, s_.ExecuteBuffer);
        break;
      default:
        break;
    }
  }

  // Takes one table entry from the file. An entry without a field must still use up its records,
  // or all later ones would be read from the wrong place. Boolean, Single and Double entries go
  // straight to a field and therefore need a name.
  void Read(const ProfileRecord& record) {
    RecordReader& in = *in_;
    const Conversion convert = record.Convert;
    switch (record.Type) {
      case RecordType::Boolean:
        Field<bool>(record.Field) = in.ReadBoolean();
        break;
      case RecordType::Integer:
        ReadInteger(record, in.ReadInteger());
        break;
      case RecordType::Long:
        ReadLong(record, in.ReadLong());
        break;
      case RecordType::Single:
        Field<float>(record.Field) = in.ReadSingle();
        break;
      case RecordType::Double:
        Field<double>(record.Field) = in.ReadDouble();
        break;
      case RecordType::Text:
        ReadTextRecord(record);
        break;
      case RecordType::FixedText38:
        // A GUID's text with braces has 38 characters: 32 digits, 4 hyphens and 2 braces.
        s_.MainGUID = in.ReadFixedText(38);
        break;
      case RecordType::Bytes:
        s_.PTZSettings = in.ReadRecordBytes();
        break;
      case RecordType::Presets:
        ReadPresets();
        break;
      case RecordType::Masks:
        ReadMasks();
        break;
      case RecordType::OldSchedule:
        ReadOldSchedule();
        break;
      case RecordType::EndMarker:
        // Records past the end of the file read as zeros and empty texts without an error. A file
        // cut off between records is therefore noticed here, where the text is not "EOF".
        if (in.ReadRecordString() != "EOF") RaiseError(err::kInvalidCall, "The profile has no end marker");
        break;
      case RecordType::Step:
        RunStep(convert);
        break;
    }
  }

  void ReadInteger(const ProfileRecord& record, int16_t value) {
    if (record.Field.empty()) return;
    switch (record.Convert) {
      case Conversion::OldSourceIndex:
        s_.Driver = value == -1 ? std::string() : std::to_string(value);
        break;
      case Conversion::IntervalUnit:
        // The amount must have been read by an earlier IntervalAmount record. An amount of 5 gives
        // 5 seconds for unit 0, 300 for unit 1 and 18000 for unit 2; a result too large for the
        // field raises in ToLong.
        Field<int32_t>(record.Field) = ToLong(static_cast<double>(intervalAmount_) * std::pow(60.0, value));
        break;
      default:
        Field<int16_t>(record.Field) = value;
    }
  }

  void ReadLong(const ProfileRecord& record, int32_t value) {
    if (record.Convert == Conversion::IntervalAmount) {
      intervalAmount_ = value;
      return;
    }
    if (record.Field.empty()) return;
    if (record.Convert == Conversion::MinuteBuffer && version_ <= kLastMinuteVersion) {
      // Multiplied as double so that a large value reaches the range check in ToLong instead of
      // overflowing first. A stored 3 becomes 180.
      value = ToLong(static_cast<double>(value) * 60);
    }
    Field<int32_t>(record.Field) = value;
  }

  // The key is made when the first scrambled password needs it and then kept for the rest of the
  // pass.
  const std::string& Key() {
    if (!key_) key_ = ScramblerKey(folders_.ProgramFolder);
    return *key_;
  }

  void ReadTextRecord(const ProfileRecord& record) {
    RecordReader& in = *in_;
    switch (record.Convert) {
      case Conversion::PTZSettingsText: {
        // Read raw because the text stands for bytes, which the conversion in ReadRecordString
        // could change.
        const std::string raw = in.ReadRawRecordString();
        s_.PTZSettings = raw.empty() ? std::nullopt : std::optional<Bytes>(ToBytes(raw));
        return;
      }
      case Conversion::ScheduleDay:
        Field<std::string>(record.Field) =
            version_ <= kLastRawScheduleVersion ? HexEncodeString(in.ReadRawRecordString()) : in.ReadRecordString();
        return;
      default:
        break;
    }
    if (record.Field.empty()) {
      // An obsolete text must be read as a text, not skipped as one record, since a long one is a
      // header followed by several pieces.
      in.ReadRawRecordString();
      return;
    }
    std::string& text = Field<std::string>(record.Field);
    text = in.ReadRecordString();
    // With passwordsScrambled set, the field keeps the text just as the file stores it. Before
    // version 59 the stored text is already the password.
    if (record.Convert == Conversion::Password && version_ >= kFirstScrambledVersion &&
        !s_.Services().passwordsScrambled) {
      text = UnscrambleText(text, Key());
    } else if (record.Convert == Conversion::UrlSource && version_ <= kLastUrlSourceVersion &&
               EqualsIgnoreCase(std::string_view(text).substr(0, 4), "url=")) {
      // The parameters themselves stay unchanged. This writes a field other than the record's own,
      // so a Driver record placed later in the table would overwrite it.
      s_.Driver = "Network device";
    } else if (record.Convert == Conversion::MonitorFeed && version_ <= kLastUrlSourceVersion &&
               (text.ends_with('\\') || text.ends_with('/'))) {
      text += "monitor.feed";
    }
  }

  // A count of items that each take at least one record cannot pass the records left.
  int32_t ReadCount() {
    const int32_t count = in_->ReadLong();
    // Without this limit a damaged count could run the loops for billions of items, as reads past
    // the end do not fail. A negative count passes and gives no items.
    if (count > in_->RecordsLeft()) RaiseError(err::kInvalidCall, "The profile holds fewer items than it counts");
    return count;
  }

  void ReadPresets() {
    RecordReader& in = *in_;
    s_.PTZPresets.clear();
    const int32_t count = ReadCount();
    for (int32_t i = 0; i < count; ++i) {
      PTZPreset& preset = s_.PTZPresets.emplace_back();
      preset.Name = in.ReadRecordString();
      preset.Pan = in.ReadSingle();
      preset.Tilt = in.ReadSingle();
      // Before version 58 a preset has three records instead of five, so the two roaming values
      // are filled in without reading.
      preset.RoamingEnabled = version_ >= 58 ? in.ReadBoolean() : true;
      preset.RoamingDelay = version_ >= 58 ? in.ReadLong() : 30;
    }
  }

  void ReadMasks() {
    RecordReader& in = *in_;
    s_.Masks = Masks();
    const int32_t count = ReadCount();
    for (int32_t i = 0; i < count; ++i) {
      // Up to version 46 a mask starts with an extra integer, and 0 there drops the mask. Its
      // other records are still read, so that the next mask starts at the right place.
      const bool keep = version_ <= 46 ? in.ReadInteger() != 0 : true;
      StoredMask mask;
      // The number of records in a mask depends on the version: 6 in version 22, counting the
      // integer above, 7 in version 48 and 8 in version 59. Values that a version lacks become
      // true.
      mask.Enabled = version_ >= 49 ? in.ReadBoolean() : true;
      mask.Visible = version_ >= 23 ? in.ReadBoolean() : true;
      mask.Left = in.ReadDouble();
      mask.Top = in.ReadDouble();
      mask.Width = in.ReadDouble();
      mask.Height = in.ReadDouble();
      mask.Transparent = version_ >= 47 ? in.ReadBoolean() : true;
      mask.Colour = in.ReadLong();
      if (keep) s_.Masks.Add(Mask(mask));
    }
  }

  void ReadOldSchedule() {
    RecordReader& in = *in_;
    // The old values are read and thrown away: 10 records, or 11 from version 27. The count must
    // be exact, because the records that follow are found by position alone.
    for (int i = 0; i < 8; ++i) in.ReadInteger();
    in.ReadDouble();
    in.ReadDouble();
    if (version_ >= 27) in.ReadInteger();
    for (std::string* day : {&s_.ScheduleDay1, &s_.ScheduleDay2, &s_.ScheduleDay3, &s_.ScheduleDay4,
                             &s_.ScheduleDay5, &s_.ScheduleDay6, &s_.ScheduleDay7}) {
      day->clear();
    }
    // Shown in the middle of the pass, so a file that fails further on brings up a second message.
    ShowMessage(kScheduleResetMessage, msgbox::kOKOnly);
  }

  Settings& s_;
  int32_t version_;
  RecordReader* in_;
  Folders& folders_;
  // Carries an old interval amount from its own record to the unit record that follows it.
  int32_t intervalAmount_ = 0;
  std::optional<std::string> key_;
};

struct OpenProfile {
  UniqueFd fd;
  int64_t size = 0;
};

// The open profile file, or nothing when it does not exist. Raises when it exists but cannot be read.
std::optional<OpenProfile> OpenProfileFile(const std::string& path) {
  struct stat status {};
  // A folder or device of that name counts as no profile, the same as a missing file.
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  OpenProfile file{UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)), 0};
  // The size is asked of the opened file, not of the path, so it belongs to the file being read
  // even if the path was replaced since the test above.
  if (!file.fd.Valid() || ::fstat(file.fd.Get(), &status) != 0) {
    RaiseError(err::kPathFileAccess, "Cannot open the profile " + path);
  }
  file.size = status.st_size;
  return file;
}

// Why a file whose version reads as 0 or below is no profile: only an empty file and a stub of one
// record holding 0 or -1 to -3 are; "" for those.
std::string NoVersionDamage(int32_t version, int64_t size) {
  // Missing bytes of a record read as zeros, so a file of two zero bytes would otherwise pass as a
  // stub of version 0.
  if (size > 0 && size < 4) return "it ends inside its version";
  if (version < -3) return "its version " + std::to_string(version) + " is no profile version";
  if (size > kProfileRecordLength) return "it holds records after a version of " + std::to_string(version);
  return "";
}

// Copies the profile file byte for byte to "<file>.unreadable-yymmddhhmmss" (a number added when
// that name is taken); the copy's path, or "" with the reason in `why`.
std::string KeepUnreadableCopy(const std::string& path, OleDate now, std::string& why) {
  Bytes bytes;
  if (!ReadFileBytes(path, bytes)) {
    why = "it cannot be read";
    return "";
  }
  const DateFields f = OleToFields(now);
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%02d%02d%02d%02d%02d%02d", f.year % 100, f.month, f.day, f.hour, f.minute,
                f.second);
  const std::string base = path + ".unreadable-" + stamp;
  // The first try has no number and the later ones end in "-2" to "-99". O_EXCL makes the open
  // fail on a name that exists, so an earlier copy is not overwritten.
  for (int n = 1; n < 100; ++n) {
    const std::string copy = n == 1 ? base : base + "-" + std::to_string(n);
    UniqueFd fd(::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd.Valid() && errno == EEXIST) continue;
    if (!fd.Valid()) break;
    // The copy counts only once its bytes are flushed and the close has succeeded. Release hands
    // the descriptor over, so UniqueFd does not close it a second time.
    if (WriteAll(fd.Get(), bytes.data(), bytes.size()) && ::fsync(fd.Get()) == 0 && ::close(fd.Release()) == 0) {
      return copy;
    }
    ::unlink(copy.c_str());
    break;
  }
  why = std::string("the copy cannot be written: ") + std::strerror(errno);
  return "";
}

}  // namespace

// Finds the file, reads its version, judges it and then runs a pass over the records. A missing
// file gives defaults without a message. A file that is refused or fails on the way also ends in
// defaults, after the user's file has been copied aside where that service is on, and is both
// logged and shown.
void Settings::ReadProfile() {
  std::optional<OpenProfile> file;
  int32_t version = 0;
  // Why the file is not read as it is ("" while it is), and the message that says so.
  std::string damage;
  const char* message = kProblemMessage;
  const std::string path =
      IsBareFileName(CurrentProfile) ? ProfilePath(ActiveFolders().ProfilesFolder, CurrentProfile) : "";
  if (path.empty()) {
    WriteLog("The profile name \"" + CurrentProfile + "\" is not a file name; all settings are set to default");
  } else {
    try {
      file = OpenProfileFile(path);
      // This reader exists only for record 0. Reads go by offset, so it does not move anything for
      // the second reader on the same descriptor.
      if (file) version = RecordReader(file->fd.Get(), file->size).ReadLong();
    } catch (const ComError& error) {
      damage = error.text;
    }
  }
  // A refused version reads as no file (every default) after its own message.
  bool refusedVersion = false;
  if (damage.empty()) {
    // Versions 19 to 59 are accepted: 1 to 18 are too old, and 60 and up too new.
    if (version >= 1 && version < kOldestProfileVersion) {
      damage = "its version " + std::to_string(version) + " is too old";
      message = kOldProfileMessage;
      refusedVersion = true;
    } else if (version > kProfileVersion) {
      damage = "its version " + std::to_string(version) + " is newer than " + std::to_string(kProfileVersion);
      message = kNewerProfileMessage;
      refusedVersion = true;
    } else if (file && version <= 0) {
      damage = NoVersionDamage(version, file->size);
    }
  }
  if (damage.empty() || refusedVersion) {
    try {
      std::optional<RecordReader> in;
      // Starts at record 1, as record 0 is the version read above.
      if (file) in.emplace(file->fd.Get(), file->size, 1);
      ReadPass(*this, refusedVersion ? 0 : version, in ? &*in : nullptr).Run();
    } catch (const std::exception& error) {
      damage = error.what();
      message = kProblemMessage;
      // The pass may have stopped halfway and left a mix of old, default and file values. Clearing
      // the flag makes the last line of this method run a pass of defaults over them.
      refusedVersion = false;
    }
  }
  file.reset();
  if (damage.empty()) return;
  // The user's file stays as it was beside the profile, before anything can be written over it.
  std::string line = "The profile " + CurrentProfile + " cannot be read (" + damage + "); all settings are set to default";
  std::string shown = message;
  if (services_.keepUnreadableCopy && FileExists(path)) {
    std::string why;
    const std::string copy = KeepUnreadableCopy(path, OleNow(ActiveClock()), why);
    if (copy.empty()) {
      line += "; the file could not be kept aside: " + why;
    } else {
      line += "; the file is kept as " + copy;
      shown += "\n\nThe profile file as it was is kept as " + copy;
    }
  }
  WriteLog(line);
  ShowMessage(shown, msgbox::kOKOnly);
  // A refused version has already had its pass of defaults above. Here the fields are either
  // untouched or half read, so they are set now.
  if (!refusedVersion) ReadPass(*this, 0, nullptr).Run();
}

}  // namespace vorlane
