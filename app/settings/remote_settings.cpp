/*
 * Carries settings between a Settings object and the keyed text of a file. An export starts from
 * the text already in the file, sets its keys in table order and writes the result back in one go.
 * An import reads over a copy of the settings, compares the copy with the live object, checks what
 * changed, saves the profile from the copy, and only then moves the fields over and updates the
 * triggers. A Refusal thrown before that move ends in one catch, which logs it and returns with
 * the live settings as they were.
 */
#include "app/settings/remote_settings.h"

#include <optional>
#include <variant>

#include "app/common/daily_log.h"
#include "app/settings/field_table.h"
#include "app/settings/remote_keys.h"
#include "app/settings/remote_text.h"
#include "app/settings/setting_ranges.h"
#include "app/settings/settings.h"
#include "app/settings/text_encoding.h"
#include "platform/files/bounded_read.h"
#include "platform/core/errors.h"
#include "platform/files/files.h"
#include "platform/ini/ini.h"

namespace vorlane {
namespace {

// The fields that name a file in a folder of the program.
constexpr std::string_view kFileNameFields[] = {"ConnectCameraName", "ScheduleFinishProfile", "WebcamTemplateName",
                                                "FTPTemplate"};

// The order in which an import hands the triggers their new values; a kind that is not listed gets
// no update.
constexpr TriggerKind kTriggerOrder[] = {TriggerKind::TimespanStart, TriggerKind::DialUp, TriggerKind::Console,
                                         TriggerKind::Email,         TriggerKind::FTP,    TriggerKind::Execute};

// A refusal at one key; carries the reason, never the value.
struct Refusal {
  // Empty for a refusal of the whole file; LoadRemoteSettings picks its log line by this.
  std::string key;
  std::string reason;
};

// Ref yields a variant of pointers, so Type and the pointer's type must agree: a mismatch makes
// std::get throw.
std::string FieldText(const FieldInfo& field, SettingsFields& fields) {
  const FieldRef ref = field.Ref(fields);
  switch (field.Type) {
    case FieldType::Boolean: return RemoteBooleanText(*std::get<bool*>(ref));
    case FieldType::Integer: return std::to_string(*std::get<int16_t*>(ref));
    case FieldType::Long: return std::to_string(*std::get<int32_t*>(ref));
    case FieldType::Single: return RemoteSingleText(*std::get<float*>(ref));
    case FieldType::Double: return RemoteDoubleText(*std::get<double*>(ref));
    // Date and Double share double*, and only Type tells them apart: 0.5 is written as "0.5" for a
    // Double and as "12:00:00 PM" for a Date.
    case FieldType::Date: return RemoteDateText(*std::get<double*>(ref));
    case FieldType::String: return *std::get<std::string*>(ref);
    default: break;
  }
  RaiseError(err::kInvalidCall, "No remote text form for " + std::string(field.Name));
}

// The error comes by reference on purpose. Callers fill it by the parse in the same argument list,
// where the order of evaluation is open, so it may be read only in the body.
template <class T>
void Store(std::optional<T> value, T* field, const std::string& key, const std::string& error) {
  if (!value) throw Refusal{key, error};
  *field = *value;
}

// The reverse of FieldText. A parse that fails throws before the field is assigned, and key serves
// only to name the culprit in the Refusal.
void SetFieldFromText(const FieldInfo& field, SettingsFields& fields, const std::string& key, std::string_view text) {
  const FieldRef ref = field.Ref(fields);
  std::string error;
  switch (field.Type) {
    case FieldType::Boolean: return Store(ParseRemoteBoolean(text, error), std::get<bool*>(ref), key, error);
    case FieldType::Integer: return Store(ParseRemoteInteger(text, error), std::get<int16_t*>(ref), key, error);
    case FieldType::Long: return Store(ParseRemoteLong(text, error), std::get<int32_t*>(ref), key, error);
    case FieldType::Single: return Store(ParseRemoteSingle(text, error), std::get<float*>(ref), key, error);
    case FieldType::Double: return Store(ParseRemoteDouble(text, error), std::get<double*>(ref), key, error);
    case FieldType::Date: return Store(ParseRemoteDate(text, error), std::get<double*>(ref), key, error);
    // Text is taken as it stands; the file names among the text fields are checked at the end of
    // ReadKeys.
    case FieldType::String: *std::get<std::string*>(ref) = std::string(text); return;
    default: break;
  }
  // A Refusal, not a ComError: the outer catch in LoadRemoteSettings takes only Refusals.
  throw Refusal{key, "no text form"};
}

// Numbers start at 1: number 2 with "Top" gives "Mask2Top".
std::string MaskKey(int32_t number, std::string_view attribute) {
  return "Mask" + std::to_string(number) + std::string(attribute);
}

// Nothing is removed here. If the old file had three masks and there are now two, the Mask3 keys
// stay in the text, and MaskCount=2 keeps ReadMasks from looking at them.
void WriteMasks(IniText& ini, const Masks& masks) {
  IniWrite(ini, "MaskCount", std::to_string(masks.Count()));
  int32_t number = 0;
  for (const StoredMask& m : masks.Stored()) {
    ++number;
    // Paired by index with kRemoteMaskAttributes, so both must keep the same order and length.
    const std::string values[] = {RemoteBooleanText(m.Enabled), RemoteBooleanText(m.Visible),
                                  RemoteDoubleText(m.Top),      RemoteDoubleText(m.Left),
                                  RemoteDoubleText(m.Width),    RemoteDoubleText(m.Height),
                                  RemoteBooleanText(m.Transparent), std::to_string(m.Colour)};
    for (size_t i = 0; i < std::size(kRemoteMaskAttributes); ++i) {
      IniWrite(ini, MaskKey(number, kRemoteMaskAttributes[i]), values[i]);
    }
  }
}

// The masks of the file, each value defaulting to the old mask at that place, else to zero.
Masks ReadMasks(const IniText& ini, const Masks& old) {
  // Without a MaskCount the old count holds, so a file may change one attribute of one mask and
  // name nothing else.
  int32_t count = old.Count();
  if (const std::optional<std::string> text = ReadRemoteKey(ini, "MaskCount")) {
    std::string error;
    const std::optional<int32_t> value = ParseRemoteLong(*text, error);
    if (!value) throw Refusal{"MaskCount", error};
    // The parser lets through the full 32-bit range, so 40000 is stopped here. Zero or a negative
    // count passes, runs no turn of the loop and gives an empty list.
    if (*value < INT16_MIN || *value > INT16_MAX) throw Refusal{"MaskCount", "beyond the 16-bit range"};
    count = *value;
  }
  const std::vector<StoredMask> oldValues = old.Stored();
  Masks masks;
  for (int32_t number = 1; number <= count; ++number) {
    // With two old masks and a count of 3, masks 1 and 2 start from their old values and mask 3
    // from a zero StoredMask.
    StoredMask m = number <= static_cast<int32_t>(oldValues.size()) ? oldValues[number - 1] : StoredMask{};
    // Generic in parser and field, so one body serves the bool, double and int32_t members. A key
    // that is missing or left at the default marker keeps what m started with.
    const auto read = [&](std::string_view attribute, auto parse, auto& field) {
      const std::string key = MaskKey(number, attribute);
      const std::optional<std::string> text = ReadRemoteKey(ini, key);
      if (!text) return;
      std::string error;
      const auto value = parse(*text, error);
      if (!value) throw Refusal{key, error};
      field = *value;
    };
    // These names must match kRemoteMaskAttributes, which the export uses. A name changed in one
    // place only would not be found, and the old value would stay without an error.
    read("Enabled", ParseRemoteBoolean, m.Enabled);
    read("Visible", ParseRemoteBoolean, m.Visible);
    read("Top", ParseRemoteDouble, m.Top);
    read("Left", ParseRemoteDouble, m.Left);
    read("Width", ParseRemoteDouble, m.Width);
    read("Height", ParseRemoteDouble, m.Height);
    read("Transparent", ParseRemoteBoolean, m.Transparent);
    read("Colour", ParseRemoteLong, m.Colour);
    masks.Add(Mask(m));
  }
  return masks;
}

// May throw halfway with some fields already set, so staged has to be a copy that the caller can
// drop.
void ReadKeys(const IniText& ini, SettingsFields& staged) {
  // Carried from one turn of the loop to a later one: the key table must list a day's first half
  // before its second, with no other day's first half between.
  std::string firstHalf;
  for (const RemoteKey& key : RemoteSettingsKeys()) {
    const std::string name(key.Key);
    switch (key.Kind) {
      case RemoteKeyKind::Profiles: break;
      case RemoteKeyKind::Masks: staged.Masks = ReadMasks(ini, staged.Masks); break;
      case RemoteKeyKind::DayFirstHalf:
        // With both keys missing this gives the whole old string plus nothing, so the day stays as
        // it was.
        firstHalf = ReadRemoteKey(ini, name).value_or(*std::get<std::string*>(FindField(key.Field)->Ref(staged)));
        break;
      case RemoteKeyKind::DaySecondHalf:
        *std::get<std::string*>(FindField(key.Field)->Ref(staged)) = firstHalf + ReadRemoteKey(ini, name).value_or("");
        break;
      case RemoteKeyKind::Field:
        if (const std::optional<std::string> text = ReadRemoteKey(ini, name)) {
          // FindField's result is used unchecked: a Field in the key table must exist in the field
          // table.
          SetFieldFromText(*FindField(key.Field), staged, name, *text);
        }
        break;
    }
  }
  // Runs after the keys, on the staged values, so a name the file did not mention is checked too.
  // An empty name passes.
  for (std::string_view field : kFileNameFields) {
    const std::string& name = *std::get<std::string*>(FindField(field)->Ref(staged));
    if (!name.empty() && !IsBareFileName(name)) throw Refusal{std::string(field), "not a bare file name"};
  }
}

// Both pointers come from the same FieldInfo and so have the same type. The comparison is exact: a
// double of 0.1 + 0.2 is exported as "0.3", and reading that back can count as a change.
bool SameValue(const FieldInfo& field, SettingsFields& a, SettingsFields& b) {
  const FieldRef other = field.Ref(b);
  return std::visit(
      [&](auto* value) {
        using T = std::remove_pointer_t<decltype(value)>;
        return *value == *std::get<T*>(other);
      },
      field.Ref(a));
}

std::string Joined(const std::vector<std::string>& names, std::string_view separator) {
  std::string text;
  for (const std::string& name : names) {
    if (!text.empty()) text += separator;
    text += name;
  }
  return text;
}

// The file's text (UTF-8, or Windows-1252 as a console on Windows writes it); a refusal otherwise.
std::optional<std::string> LoadRemoteText(const std::string& path, std::string& refusal) {
  Bytes bytes;
  switch (ReadRegularFile(path, kRemoteSettingsMaxBytes, bytes)) {
    case BoundedRead::Ok: return TextFromProfileBytes(std::string(bytes.begin(), bytes.end()));
    // A missing file is an empty text and no refusal: an export starts from nothing, and an import
    // finds no keys to apply.
    case BoundedRead::Missing: return std::string();
    case BoundedRead::NotRegular: refusal = "not a regular file"; break;
    case BoundedRead::TooLarge: refusal = "larger than 1 MiB"; break;
    case BoundedRead::Failed: refusal = "cannot be read"; break;
  }
  return std::nullopt;
}

}  // namespace

bool Settings::SaveRemoteSettings(const std::string& path) {
  std::string refusal;
  std::optional<std::string> existing = LoadRemoteText(path, refusal);
  if (!existing) {
    WriteLog("Remote settings file replaced: the old one is " + refusal);
    existing = std::string();
  }
  // Starting from the old text keeps the keys that this export does not set.
  IniText ini(*existing);

  std::vector<std::string> profiles;
  int32_t count = 0;
  int64_t total = 0;
  ListFiles(profiles, ActiveFolders().ProfilesFolder, "*.*", count, total);
  // The line breaks between the names are escaped by IniWrite, so the list fits on one line of the
  // file.
  IniWrite(ini, "Profiles", Joined(profiles, "\r\n"));

  std::string firstHalfOf;
  for (const RemoteKey& key : RemoteSettingsKeys()) {
    switch (key.Kind) {
      case RemoteKeyKind::Profiles: break;
      case RemoteKeyKind::Masks: WriteMasks(ini, Masks); break;
      case RemoteKeyKind::DayFirstHalf:
      case RemoteKeyKind::DaySecondHalf: {
        const std::string& day = *std::get<std::string*>(FindField(key.Field)->Ref(*this));
        // Both halves work out the split from the same string, so the pieces join without gap or
        // overlap.
        const size_t split = Utf8PieceEnd(day, 0, kRemoteDayHalf);
        IniWrite(ini, key.Key, key.Kind == RemoteKeyKind::DayFirstHalf ? day.substr(0, split) : day.substr(split));
        break;
      }
      case RemoteKeyKind::Field:
        // Tried key by key, so one failure does not stop the rest. FieldText runs before IniWrite
        // is entered, so the text is untouched when it throws.
        try {
          IniWrite(ini, key.Key, FieldText(*FindField(key.Field), *this));
        } catch (const ComError&) {
          // A date outside the calendar has no text; the key is left as it was.
        }
        break;
    }
  }
  const std::string text = ini.Text();
  return WriteFileAtomic(path, Bytes(text.begin(), text.end()), kRemoteSettingsMode);
}

RemoteImportResult Settings::LoadRemoteSettings(const std::string& path) {
  RemoteImportResult result;
  // Everything up to the move below works on this copy, so a refusal needs no undoing.
  Settings staged = *this;
  try {
    std::string refusal;
    const std::optional<std::string> text = LoadRemoteText(path, refusal);
    if (!text) throw Refusal{"", refusal};
    ReadKeys(IniText(*text), staged);
    for (const FieldInfo& field : SettingsFieldTable()) {
      if (!SameValue(field, *this, staged)) result.changed.emplace_back(field.Name);
    }
    // The values changed are held to the settings window's ranges.
    if (!result.changed.empty()) {
      // Passing only the changed names keeps an untouched value that is already out of range from
      // blocking the import.
      if (const std::optional<RangeProblem> problem = FindOutOfRange(staged, result.changed)) {
        throw Refusal{problem->Field, problem->Text};
      }
    }
    // Saved before the live object changes: the other way round, a failed write would leave the
    // program running on settings that are not on disk.
    try {
      staged.WriteProfile();
    } catch (const ComError&) {
      throw Refusal{"", "the profile could not be written"};
    }
  } catch (const Refusal& refused) {
    // The list may be filled already, as when the range check refuses, yet nothing was changed.
    result.changed.clear();
    result.key = refused.key;
    result.reason = refused.reason;
    WriteLog(refused.key.empty() ? "Remote settings refused: the file is " + refused.reason
                                 : "Remote settings refused at \"" + refused.key + "\": " + refused.reason);
    return result;
  }
  // Moves only the SettingsFields part; other members of this object keep their values. From here
  // staged is moved-from, so later code must read *this.
  static_cast<SettingsFields&>(*this) = std::move(static_cast<SettingsFields&>(staged));
  if (TriggerRegistry* triggers = Services().triggers) {
    for (TriggerKind kind : kTriggerOrder) {
      // Read after the move, so the triggers get the new values; this also runs when no field
      // changed.
      const RemoteTriggerValues v = RemoteTriggerValuesOf(kind, *this);
      triggers->Update(kind, v.events, v.delay, v.buffer);
    }
  }
  result.imported = true;
  WriteLog(result.changed.empty() ? "Remote settings imported: nothing changed"
                                  : "Remote settings imported: changed " + Joined(result.changed, ", "));
  return result;
}

}  // namespace vorlane
