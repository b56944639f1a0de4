// vorlane-profile: prints a profile's fields, saves a new default profile, or changes fields of a
// profile while the program is stopped.
//   vorlane-profile dump <name|path>
//   vorlane-profile new <name>
//   vorlane-profile set <name> Field=Value...
//   vorlane-profile camera <name> <address>|-|builtin
// Secrets never come from the arguments and are never printed: a password field takes "-" and
// reads its value from standard input, and so may the camera's address.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/message_box.h"
#include "app/settings/field_table.h"
#include "app/settings/field_text.h"
#include "app/settings/profile_dump.h"
#include "app/settings/profile_path.h"
#include "app/settings/settings.h"
#include "capture/parameters.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text_compare.h"

namespace {

constexpr const char* kFromStandardInput = "-";
constexpr std::string_view kAddressForms[] = {"http://", "mjpg://", "aviosys://", "elmo://"};

int Usage() {
  std::fprintf(stderr,
               "usage: vorlane-profile dump <name|path>\n"
               "       vorlane-profile new <name>\n"
               "       vorlane-profile set <name> Field=Value...\n"
               "       vorlane-profile camera <name> <address>|-|builtin\n");
  return 2;
}

int Fail(const std::string& text) {
  std::fprintf(stderr, "vorlane-profile: %s\n", text.c_str());
  return 1;
}

// Counts the message boxes a profile read shows: any of them means the file was not read as it is.
class ReadProblems final : public vorlane::MessageService {
 public:
  int32_t Show(const vorlane::MessageRequest&) override {
    ++shown;
    return vorlane::msgbox::kOK;
  }
  int shown = 0;
};

// Reads the named existing profile; false (with the error printed) when there is none or it
// cannot be read as it is.
bool ReadExisting(const std::string& name, vorlane::Settings& settings) {
  const vorlane::Folders& folders = settings.ActiveFolders();
  if (!vorlane::IsBareFileName(name) || !vorlane::FileExists(vorlane::ProfilePath(folders.ProfilesFolder, name))) {
    Fail("no profile " + name);
    return false;
  }
  ReadProblems problems;
  vorlane::ScopedMessageService scoped(problems);
  settings.CurrentProfile = name;
  settings.ReadProfile();
  if (problems.shown > 0) {
    Fail("the profile " + name + " cannot be read; it is left as it is");
    return false;
  }
  return true;
}

// One line of standard input without its line end; nothing at the end of the input.
std::optional<std::string> ReadInputLine() {
  std::string line;
  if (!std::getline(std::cin, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Reads without the key: passwords are shown masked, so no key file is needed or made.
int Dump(const std::string& target) {
  vorlane::Folders folders = vorlane::Folders::Of();
  std::string name = target;
  if (target.find('/') != std::string::npos) {
    folders.ProfilesFolder = vorlane::WithSeparator(vorlane::ParentFolder(target));
    name = vorlane::FileNameOf(target);
  }
  if (!vorlane::IsBareFileName(name) || !vorlane::FileExists(vorlane::ProfilePath(folders.ProfilesFolder, name))) {
    return Fail("no profile " + target);
  }
  vorlane::Settings settings({.folders = &folders, .passwordsScrambled = true});
  settings.CurrentProfile = name;
  settings.ReadProfile();
  std::fputs(vorlane::DumpSettings(settings).c_str(), stdout);
  return 0;
}

int New(const std::string& name) {
  vorlane::Folders folders = vorlane::Folders::Of();
  if (vorlane::IsBareFileName(name) && vorlane::FileExists(vorlane::ProfilePath(folders.ProfilesFolder, name))) {
    return Fail("the profile " + name + " already exists");
  }
  vorlane::Settings settings({.folders = &folders});
  settings.CurrentProfile = name;
  settings.ReadProfile();
  settings.Save();
  return 0;
}

// The value as an error line may show it.
std::string Shown(std::string_view field, std::string_view value) {
  if (vorlane::IsPasswordField(field)) return vorlane::kMaskedPassword;
  return vorlane::MaskAddressPasswords(value);
}

// Sets the field from the text; an error text when the text is no value of the field's type.
std::string Assign(vorlane::Settings& settings, const vorlane::FieldInfo& field, std::string_view text) {
  using vorlane::FieldType;
  std::string error;
  const vorlane::FieldRef ref = field.Ref(settings);
  switch (field.Type) {
    case FieldType::Boolean:
      if (auto v = vorlane::ParseBooleanText(text, error)) *std::get<bool*>(ref) = *v;
      break;
    case FieldType::Integer:
      if (auto v = vorlane::ParseIntegerText(text, error)) *std::get<int16_t*>(ref) = *v;
      break;
    case FieldType::Long:
      if (auto v = vorlane::ParseLongText(text, error)) *std::get<int32_t*>(ref) = *v;
      break;
    case FieldType::Single:
      if (auto v = vorlane::ParseSingleText(text, error)) *std::get<float*>(ref) = *v;
      break;
    case FieldType::Double:
      if (auto v = vorlane::ParseDoubleText(text, error)) *std::get<double*>(ref) = *v;
      break;
    case FieldType::Date:
      if (auto v = vorlane::ParseDateText(text, error)) *std::get<double*>(ref) = *v;
      break;
    case FieldType::String:
      if (auto v = vorlane::ParseStringText(text, error)) *std::get<std::string*>(ref) = std::move(*v);
      break;
    case FieldType::OptionalBytes:
    case FieldType::Presets:
    case FieldType::MaskList:
      error = "this kind of field is not set from text";
      break;
  }
  return error;
}

int Set(const std::string& name, const std::vector<std::string>& pairs) {
  vorlane::Folders folders = vorlane::Folders::Of();
  vorlane::Settings settings({.folders = &folders});
  if (!ReadExisting(name, settings)) return 1;
  // Every pair is checked before anything is written.
  for (const std::string& pair : pairs) {
    const size_t sign = pair.find('=');
    if (sign == std::string::npos) return Fail(Shown(pair, pair) + ": not Field=Value");
    const std::string fieldName = pair.substr(0, sign);
    std::string value = pair.substr(sign + 1);
    const vorlane::FieldInfo* field = vorlane::FindField(fieldName);
    if (field == nullptr) return Fail(fieldName + "=" + Shown(fieldName, value) + ": no such field");
    if (fieldName == "CurrentProfile") return Fail(fieldName + ": is the profile's name, not a setting");
    if (vorlane::IsPasswordField(fieldName)) {
      if (value != kFromStandardInput) return Fail(fieldName + ": give - and the password on standard input");
      std::optional<std::string> secret = ReadInputLine();
      if (!secret) return Fail(fieldName + "=-: no password on standard input");
      value = std::move(*secret);
    }
    const std::string error = Assign(settings, *field, value);
    if (!error.empty()) return Fail(fieldName + "=" + Shown(fieldName, value) + ": " + error);
  }
  settings.Save();
  return 0;
}

bool IsCameraAddress(std::string_view address) {
  for (std::string_view form : kAddressForms) {
    if (address.size() > form.size() && vorlane::EqualsIgnoreCase(address.substr(0, form.size()), form)) {
      for (const char ch : address) {
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) return false;
      }
      std::string error;
      return vorlane::ParseStringText(address, error).has_value();
    }
  }
  return false;
}

int Camera(const std::string& name, const std::string& source) {
  vorlane::Folders folders = vorlane::Folders::Of();
  vorlane::Settings settings({.folders = &folders});
  if (!ReadExisting(name, settings)) return 1;
  if (source == "builtin") {
    settings.Driver = "Error";
  } else {
    std::optional<std::string> address = source;
    if (source == kFromStandardInput && !(address = ReadInputLine())) return Fail("no address on standard input");
    if (!IsCameraAddress(*address)) {
      return Fail("the camera address must be one line starting with http://, mjpg://, aviosys:// or elmo://");
    }
    settings.Driver = "Network device";
    settings.DriverParameters = "URL=" + vorlane::EscapeParameter(*address);
  }
  settings.Save();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  const std::string name = argv[2];
  try {
    if (command == "dump" && argc == 3) return Dump(name);
    if (command == "new" && argc == 3) return New(name);
    if (command == "set" && argc >= 4) return Set(name, std::vector<std::string>(argv + 3, argv + argc));
    if (command == "camera" && argc == 4) return Camera(name, argv[3]);
  } catch (const vorlane::ComError& error) {
    return Fail(error.text);
  }
  return Usage();
}
