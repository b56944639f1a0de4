// vorlane-profile: prints a profile's fields, saves a new default profile, or changes fields of a
// profile while the program is stopped.
//   vorlane-profile dump <name|path>
//   vorlane-profile new <name>
//   vorlane-profile set <name> Field=Value...
//   vorlane-profile camera <name> <address>|-|builtin
//   vorlane-profile camera <name> device "<device name>" [WxHxR]
//   vorlane-profile devices
//   vorlane-profile configure <name>
// Secrets never come from the arguments and are never printed: a password field takes "-" and
// reads its value from standard input, and so may the camera's address.
#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/daily_log.h"
#include "app/common/message_box.h"
#include "app/devices/capture_sources.h"
#include "app/devices/device_configuration_window.h"
#include "app/devices/local_devices.h"
#include "app/settings/field_table.h"
#include "app/settings/field_text.h"
#include "app/settings/profile_dump.h"
#include "app/settings/profile_path.h"
#include "app/settings/setting_ranges.h"
#include "app/settings/settings.h"
#include "capture/capture_control.h"
#include "capture/capture_types.h"
#include "capture/parameters.h"
#include "capture/vlframix.h"
#include "platform/core/errors.h"
#include "platform/files/files.h"
#include "platform/text/text_compare.h"
#include "wdm/register.h"

namespace {

constexpr const char* kFromStandardInput = "-";
constexpr std::string_view kAddressForms[] = {"http://", "mjpg://", "aviosys://", "elmo://"};

int Usage() {
  std::fprintf(stderr,
               "usage: vorlane-profile dump <name|path>\n"
               "       vorlane-profile new <name>\n"
               "       vorlane-profile set <name> Field=Value...\n"
               "       vorlane-profile camera <name> <address>|-|builtin\n"
               "       vorlane-profile camera <name> device \"<device name>\" [WxHxR]\n"
               "       vorlane-profile devices\n"
               "       vorlane-profile configure <name>\n");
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
  // An unreadable file is refused below and so stays as it is: no copy is needed.
  vorlane::SettingsServices services = settings.Services();
  services.keepUnreadableCopy = false;
  settings.SetServices(services);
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
  vorlane::Settings settings({.folders = &folders, .passwordsScrambled = true, .keepUnreadableCopy = false});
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
  std::vector<std::string> named;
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
    named.push_back(fieldName);
  }
  // The fields set are held to the ranges the settings window holds them to.
  if (const std::optional<vorlane::RangeProblem> problem = vorlane::FindOutOfRange(settings, named)) {
    return Fail(problem->Text);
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

bool HasControlCharacters(std::string_view text) {
  for (const char ch : text) {
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) return true;
  }
  return false;
}

// A device name as one printable line: control characters become "\xNN".
std::string Printable(std::string_view name) {
  std::string line;
  for (const char ch : name) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      line += escaped;
    } else {
      line += ch;
    }
  }
  return line;
}

// "WxHxR" (an "X" padding after the rate is allowed): three whole numbers from 1 to 32767.
std::optional<vorlane::StreamProperties> ParseStreamArgument(std::string_view text) {
  int32_t parts[3] = {};
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (at >= text.size() || text[at] != 'x') return std::nullopt;
      ++at;
    }
    const size_t start = at;
    while (at < text.size() && at - start < 6 && text[at] >= '0' && text[at] <= '9') {
      parts[i] = parts[i] * 10 + (text[at] - '0');
      ++at;
    }
    if (at == start || parts[i] < 1 || parts[i] > 32767) return std::nullopt;
  }
  while (at < text.size() && text[at] == 'X') ++at;
  if (at != text.size()) return std::nullopt;
  return vorlane::StreamProperties{parts[0], parts[1], parts[2]};
}

// The profile connects the local device `device` with the given stream, or the control's default.
// The device's stored settings stay when the profile named the same device before.
int CameraDevice(const std::string& name, const std::string& device, const std::string* streamText) {
  if (device.empty() || HasControlCharacters(device) || device == vorlane::kNetworkDevice ||
      device == vorlane::kErrorSource || vorlane::NumericDriver(device)) {
    return Fail("\"" + Printable(device) + "\" is no device name: vorlane-profile devices lists them");
  }
  std::string error;
  if (!vorlane::ParseStringText(device, error)) return Fail("\"" + Printable(device) + "\": " + error);
  vorlane::StreamProperties stream{352, 288, 10};
  if (streamText != nullptr) {
    const std::optional<vorlane::StreamProperties> parsed = ParseStreamArgument(*streamText);
    if (!parsed) return Fail(Printable(*streamText) + ": the stream is WxHxR, three whole numbers from 1 to 32767");
    stream = *parsed;
  }
  vorlane::Folders folders = vorlane::Folders::Of();
  vorlane::Settings settings({.folders = &folders});
  if (!ReadExisting(name, settings)) return 1;
  const std::string kept =
      settings.Driver == device ? vorlane::GetParameter(settings.DriverParameters, "DeviceSettings") : "";
  settings.Driver = device;
  settings.DriverParameters = "Stream=" + vorlane::FormatStreamText(stream) + "|DeviceSettings=" + kept;
  settings.Save();
  vorlane::RegisterWDMDevice();
  const std::vector<std::string> present = vorlane::LocalCaptureDevices();
  if (std::find(present.begin(), present.end(), device) == present.end()) {
    std::fprintf(stderr, "vorlane-profile: note: no local device \"%s\" is connected now\n", device.c_str());
  }
  return 0;
}

int Devices() {
  vorlane::RegisterWDMDevice();
  for (const std::string& device : vorlane::LocalCaptureDevices()) std::printf("%s\n", Printable(device).c_str());
  return 0;
}

bool EnvironmentSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// Whether Qt can open windows: an X or Wayland display, or a platform of its own (not the
// headless "offscreen" and "minimal").
bool HasDisplay() {
  const std::string platform = EnvironmentSet("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
  if (platform.starts_with("offscreen") || platform.starts_with("minimal")) return false;
  if (platform.starts_with("xcb")) return EnvironmentSet("DISPLAY");
  if (platform.starts_with("wayland")) return EnvironmentSet("WAYLAND_DISPLAY");
  return !platform.empty() || EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY");
}

// Shows the profile's local device with a button per dialog it offers; "Save" stores the control's
// Parameters, and with them the device's settings, into the profile.
int Configure(int argc, char** argv, const std::string& name) {
  if (!HasDisplay()) return Fail("configure needs a display");
  QApplication app(argc, argv);
  vorlane::Folders folders = vorlane::Folders::Of();
  vorlane::Settings settings({.folders = &folders});
  if (!ReadExisting(name, settings)) return 1;
  vorlane::RegisterCaptureSources();
  vorlane::SetLogEcho(true);
  // An empty or numeric driver is a position in the control's list; only the local ones count here.
  const std::vector<std::string> devices = vorlane::LocalCaptureDevices();
  const std::optional<double> number = vorlane::NumericDriver(settings.Driver.empty() ? "0" : settings.Driver);
  bool local = false;
  if (number) {
    const double index = std::nearbyint(*number);  // halves to the even neighbour, as the control does
    local = index >= 0 && index < static_cast<double>(devices.size());
  } else {
    local = settings.Driver != vorlane::kNetworkDevice && settings.Driver != vorlane::kErrorSource;
  }
  if (!local) {
    return Fail("the profile " + name + " names no local device: choose one with vorlane-profile camera " + name +
                " device \"<name>\"");
  }
  vorlane::VLFramix control;
  if (!control.Connect(settings.Driver, settings.DriverParameters)) return Fail(control.LastError());
  vorlane::DeviceConfigurationWindow window(control);
  window.show();
  QApplication::exec();
  if (!window.Saved()) {
    std::printf("Not saved: the profile %s is left as it was.\n", name.c_str());
    return 0;
  }
  settings.DriverParameters = control.Parameters();
  control.Disconnect();
  settings.Save();
  std::printf("Saved the device's settings into the profile %s.\n", name.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "devices") return Devices();
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  const std::string name = argv[2];
  try {
    if (command == "dump" && argc == 3) return Dump(name);
    if (command == "new" && argc == 3) return New(name);
    if (command == "set" && argc >= 4) return Set(name, std::vector<std::string>(argv + 3, argv + argc));
    if (command == "camera" && argc == 4 && std::string_view(argv[3]) != "device") return Camera(name, argv[3]);
    if (command == "camera" && (argc == 5 || argc == 6) && std::string_view(argv[3]) == "device") {
      const std::string stream = argc == 6 ? argv[5] : "";
      return CameraDevice(name, argv[4], argc == 6 ? &stream : nullptr);
    }
    if (command == "configure" && argc == 3) return Configure(argc, argv, name);
  } catch (const vorlane::ComError& error) {
    return Fail(error.text);
  }
  return Usage();
}
