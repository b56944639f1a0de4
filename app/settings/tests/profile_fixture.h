// A profile test: a program folder with a known scrambler key, a fake host and trigger registry,
// and a record writer of the tests' own for hand-built profile files.
#pragma once

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/settings/encryption.h"
#include "app/settings/settings.h"
#include "app/settings/settings_host.h"
#include "app/settings/tests/program_folder_fixture.h"
#include "app/settings/trigger_registry.h"
#include "platform/files/files.h"

namespace vorlane::testing {

// SetUp stores this key in the program folder, so text that a test scrambles with it is read back
// in clear by the settings under test.
inline constexpr const char* kTestKey = "alpha,bravo,charlie,delta,echofoxtrotg";  // 38 characters

// Answers from public fields, so a test changes what the settings are told by assigning a field
// before the call that asks.
class FakeSettingsHost : public SettingsHost {
 public:
  double MainWindowHeight() const override { return height; }
  std::optional<std::string> ConnectedParameters() const override { return parameters; }
  bool ShowStreamTicked() const override { return showStream; }
  WindowPlace MonitorWindowPlace() const override { return monitor; }
  WindowPlace MotionWindowPlace() const override { return motion; }
  bool MotionButtonPressed() const override { return motionButton; }
  int16_t MonitorZoomed() const override { return monitorZoom; }
  int16_t MotionZoomLevel() const override { return motionZoom; }
  int32_t MotionCenterX() const override { return centerX; }
  int32_t MotionCenterY() const override { return centerY; }
  double ZoomBackTime() const override { return zoomBackTime; }
  std::optional<PlaybackWindowState> PlaybackWindow() const override { return playback; }
  std::optional<WindowPlace> LogWindowPlace() const override { return log; }
  std::optional<WindowPlace> MotionMapPlace() const override { return map; }
  std::optional<WindowPlace> PTZWindowPlace() const override { return pad; }
  RestoredRect MainRestoredRect() const override { return restored; }
  double TwipsPerPixelX() const override { return twipsX; }
  double TwipsPerPixelY() const override { return twipsY; }

  // The fraction shows how the height is made whole: the defaults of WinMonitorY and WinMotionY
  // come out as 4230.
  double height = 4230.4;
  std::optional<std::string> parameters;
  bool showStream = true;
  WindowPlace monitor, motion;
  bool motionButton = true;
  int16_t monitorZoom = 0, motionZoom = 0;
  int32_t centerX = 0, centerY = 0;
  double zoomBackTime = 0;
  std::optional<PlaybackWindowState> playback;
  std::optional<WindowPlace> log, map, pad;
  RestoredRect restored;
  double twipsX = 15, twipsY = 15;
};

struct TriggerCall {
  TriggerKind kind;
  int32_t events, delay, buffer;
  bool operator==(const TriggerCall&) const = default;
};

// Notes the calls in order and acts on none. The lists grow over the whole test and one read
// without trouble adds six calls, so a test clears them before the read it checks.
class FakeTriggers : public TriggerRegistry {
 public:
  void Replace(TriggerKind kind, int32_t events, int32_t delay, int32_t buffer) override {
    calls.push_back({kind, events, delay, buffer});
  }
  void Update(TriggerKind kind, int32_t events, int32_t delay, std::optional<int32_t> buffer) override {
    updates.push_back({kind, events, delay, buffer.value_or(-1)});
  }
  std::vector<TriggerCall> calls;
  // Updates in place; -1 for a kept hold-off.
  std::vector<TriggerCall> updates;
};

// Records of a hand-built profile file, little-endian, each padded to 128 bytes.
class FixtureFile {
 public:
  // True is -1, all sixteen bits set, as in the profiles the settings write.
  FixtureFile& Bool(bool v) { return Put<int16_t>(v ? -1 : 0); }
  FixtureFile& Int(int16_t v) { return Put(v); }
  FixtureFile& Long(int32_t v) { return Put(v); }
  FixtureFile& Single(float v) { return Put(v); }
  FixtureFile& Double(double v) { return Put(v); }
  // One text record holding exactly these bytes; a length may be forced for damaged records.
  FixtureFile& Text(std::string_view bytes, int forcedLength = -1) {
    // A record holds a length of two bytes and up to 126 bytes of text. The forced length goes in
    // as given while the copy stops at 126, so Text("x", 127) claims 127 bytes and holds one.
    uint8_t* r = Record();
    const auto length = static_cast<uint16_t>(forcedLength >= 0 ? forcedLength : bytes.size());
    r[0] = static_cast<uint8_t>(length & 0xFF);
    r[1] = static_cast<uint8_t>(length >> 8);
    std::memcpy(r + 2, bytes.data(), std::min<size_t>(bytes.size(), 126));
    return *this;
  }
  // Text without a length in front. The whole view is copied into one record, so it must not
  // exceed 128 bytes.
  FixtureFile& Fixed(std::string_view bytes) {
    std::memcpy(Record(), bytes.data(), bytes.size());
    return *this;
  }
  // The header takes ten bytes (dimensions, count, lower bound), which leaves 118 for the
  // elements. A count of -1 stands for the real size; other values let a test claim more elements
  // than are there.
  FixtureFile& ByteArray(const Bytes& bytes, int16_t dims = 1, int32_t count = -1, int32_t lower = 0) {
    uint8_t* r = Record();
    const int32_t n = count >= 0 ? count : static_cast<int32_t>(bytes.size());
    std::memcpy(r, &dims, 2);
    std::memcpy(r + 2, &n, 4);
    std::memcpy(r + 6, &lower, 4);
    if (!bytes.empty()) std::memcpy(r + 10, bytes.data(), std::min<size_t>(bytes.size(), 118));
    return *this;
  }
  const Bytes& Data() const { return data_; }

 private:
  // Adds a zeroed record and points to its start. The pointer is good only until the next record
  // is added, since growing the buffer can move it.
  uint8_t* Record() {
    data_.resize(data_.size() + 128, 0);
    return data_.data() + data_.size() - 128;
  }
  template <class T>
  FixtureFile& Put(T v) {
    std::memcpy(Record(), &v, sizeof v);  // the test host is little-endian
    return *this;
  }
  Bytes data_;
};

class ProfileTest : public ProgramFolderTest {
 protected:
  // The base runs first, since the folders and the key file are placed in folder_. The settings
  // get pointers to the fixture's own services, so a test can steer and watch them.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    folders_ = Folders::Of(folder_);
    ASSERT_TRUE(MakePath(folders_.ProfilesFolder));
    ASSERT_TRUE(WriteFileBytes(folder_ + kScramblerKeyFile, ToBytes(kTestKey)));
    settings_.SetServices({&host_, &triggers_, &clock_, &folders_});
  }

  std::string ProfileFile(const std::string& name) const { return folders_.ProfilesFolder + name; }
  void WriteProfileFile(const std::string& name, const Bytes& bytes) {
    ASSERT_TRUE(WriteFileBytes(ProfileFile(name), bytes));
  }
  Bytes ProfileBytes(const std::string& name) const {
    Bytes bytes;
    EXPECT_TRUE(ReadFileBytes(ProfileFile(name), bytes));
    return bytes;
  }
  // Reads the profile into a fresh settings object.
  Settings Read(const std::string& name) {
    // The fixture's services are used here too, so trigger calls and messages of this read add to
    // those of earlier ones.
    Settings settings({&host_, &triggers_, &clock_, &folders_});
    settings.CurrentProfile = name;
    settings.ReadProfile();
    return settings;
  }
  // The defaults as a read of no file gives them, with the GUID and clear time of `read`.
  Settings Defaults(const Settings& read) {
    // The name must match no profile file. This is a read of its own and adds trigger calls, so a
    // test that checks them copies the list first.
    Settings expected = Read("no such profile");
    expected.CurrentProfile = read.CurrentProfile;
    expected.MainGUID = read.MainGUID;
    return expected;
  }
  std::vector<std::string> Prompts() const {
    std::vector<std::string> prompts;
    for (const MessageRequest& request : boxes_.Requests()) prompts.push_back(request.prompt);
    return prompts;
  }

  // settings_ comes last, so it is destroyed before the folders, host and triggers it was given
  // pointers to.
  Folders folders_;
  FakeSettingsHost host_;
  FakeTriggers triggers_;
  Settings settings_;
};

}  // namespace vorlane::testing
