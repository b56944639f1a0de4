/*
 * Saves profiles with the settings code or builds them record by record, reads them back into
 * fresh Settings objects and compares the two. The first tests pin how texts and byte arrays are
 * cut into records of 128 bytes; later ones pin the order of a version 59 file against a list kept
 * here. Others damage files, block writes or give odd names, and check the defaults, the messages,
 * the log and the file on disk. Message boxes and trigger calls add up within a test, so checks
 * count from a value taken before the read.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "app/settings/field_table.h"
#include "app/settings/profile_dump.h"
#include "app/settings/record_codec.h"
#include "app/settings/tests/profile_fixture.h"
#include "platform/core/errors.h"
#include "platform/files/unique_fd.h"

namespace vorlane {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using testing::FixtureFile;
using testing::TriggerCall;

constexpr const char* kLoadProblem = "There was a problem loading this profile. All settings will be set back to default.";

class ProfileTest : public testing::ProfileTest {
 protected:
  std::string LogText() { return ReadText(LogFileName(OleNow(clock_))); }
};

// Writes records with the production writer and reads them back through a file.
class RecordFile {
 public:
  explicit RecordFile(const std::string& path) : path_(path) {}
  RecordWriter out;
  RecordReader Reader() {
    // Everything written so far goes to the file, which is then opened for reading. fd_ owns the
    // descriptor, so this object must stay alive while the reader is in use.
    EXPECT_TRUE(WriteFileBytes(path_, out.Data()));
    fd_.Reset(::open(path_.c_str(), O_RDONLY));
    return RecordReader(fd_.Get(), static_cast<int64_t>(out.Data().size()));
  }
  // The raw text record at index (length and text).
  std::string RecordText(size_t index) const {
    // The length is in the first two bytes, low byte first, and the text follows. Meant for text
    // records; a byte array record has another header.
    const uint8_t* r = out.Data().data() + index * 128;
    return std::string(reinterpret_cast<const char*>(r + 2), r[0] | (r[1] << 8));
  }
  size_t Records() const { return out.Data().size() / 128; }

 private:
  std::string path_;
  UniqueFd fd_;
};

// A text of up to 126 bytes takes one record. A longer one starts with a header record "multipart
// N", N being the number of pieces that follow.
TEST_F(ProfileTest, LongTextsAreCutIntoPiecesAtCharacterBoundaries) {
  const std::string t126(126, 'a'), t127(127, 'b'), t253(253, 'c');
  const std::string cut = std::string(125, 'd') + "\xC3\xA9" + "tail";  // the two-byte character spans byte 126
  RecordFile file(folder_ + "records");
  for (const std::string* text : {&t126, &t127, &t253, &cut}) file.out.WriteRecordString(*text);
  // Header and pieces together: 127 bytes are 126 + 1, so three records; 253 are 126 + 126 + 1, so
  // four; the last text takes three, as its 131 bytes fall into 125 and 6.
  ASSERT_EQ(file.Records(), 1U + 3U + 4U + 3U);
  EXPECT_EQ(file.RecordText(0), t126);
  EXPECT_EQ(file.RecordText(1), "multipart 2");
  EXPECT_EQ(file.RecordText(2).size(), 126U);
  EXPECT_EQ(file.RecordText(3), "b");
  EXPECT_EQ(file.RecordText(4), "multipart 3");
  EXPECT_EQ(file.RecordText(7).size(), 1U);
  EXPECT_EQ(file.RecordText(8), "multipart 2");
  // The first piece ends one byte early, because byte 126 would have been the first half of é; the
  // second piece takes the whole character and the tail.
  EXPECT_EQ(file.RecordText(9), std::string(125, 'd'));
  EXPECT_EQ(file.RecordText(10), "\xC3\xA9tail");
  RecordReader in = file.Reader();
  for (const std::string* text : {&t126, &t127, &t253, &cut}) EXPECT_EQ(in.ReadRecordString(), *text);
}

TEST_F(ProfileTest, ByteArraysOfOneRecordTwoRecordsAndNone) {
  // A record takes 118 bytes of an array after its header of ten, so 119 bytes need a header
  // record, a full record and one with a single byte.
  const Bytes b118(118, 7), b119(119, 9), empty;
  RecordFile file(folder_ + "records");
  for (const Bytes* bytes : {&b118, &b119, &empty}) file.out.WriteRecordBytes(*bytes);
  ASSERT_EQ(file.Records(), 1U + 3U + 1U);
  const Bytes& data = file.out.Data();
  // 11 characters of two bytes each give a count of 22, stored after the dimensions; the
  // characters start at byte 10 of the record.
  EXPECT_EQ(data[128 + 2], 22);  // header: "multipart 2" in UTF-16LE
  EXPECT_EQ(data[128 + 10], 'm');
  EXPECT_EQ(data[256 + 2], 118);
  EXPECT_EQ(data[384 + 2], 1);
  EXPECT_EQ(data[512 + 0], 1);  // one dimension, no elements
  EXPECT_EQ(data[512 + 2], 0);
  RecordReader in = file.Reader();
  for (const Bytes* bytes : {&b118, &b119, &empty}) EXPECT_EQ(in.ReadRecordBytes(), *bytes);

  settings_.CurrentProfile = "Empty";
  settings_.Save();
  EXPECT_EQ(settings_.PTZSettings, Bytes{});  // Empty becomes an empty array when written
  const Settings read = Read("Empty");
  ASSERT_TRUE(read.PTZSettings.has_value());
  EXPECT_TRUE(read.PTZSettings->empty());
}

// Every field differs from its default.
Settings Changed(const Settings& defaults) {
  Settings s = defaults;
  int n = 0;
  for (const FieldInfo& field : SettingsFieldTable()) {
    ++n;
    // The text holds the field's name and n letters x, so the texts differ and for a large n take
    // several records; é puts a character of two bytes into each. Whole numbers lose the 0.5 in
    // the cast and move by n, the others keep it. The 300 bytes of the array need three pieces of
    // 118, 118 and 64.
    std::visit(
        [&](auto* value) {
          using T = std::remove_pointer_t<decltype(value)>;
          if constexpr (std::is_same_v<T, bool>) *value = !*value;
          else if constexpr (std::is_same_v<T, std::string>) *value = "é " + std::string(field.Name) + std::string(n, 'x');
          else if constexpr (std::is_same_v<T, std::optional<Bytes>>) *value = Bytes(300, static_cast<uint8_t>(n));
          else if constexpr (std::is_same_v<T, PresetList>) *value = {{"Gate", 1.5F, -2.5F, false, 12}, {"", 0, 0, true, 0}};
          else if constexpr (std::is_same_v<T, MaskValues>) *value = {{true, false, 1, 2, 3, 4, true, 0xFF}, {}};
          else *value = static_cast<T>(*value + n + 0.5);
        },
        field.Ref(s));
  }
  return s;
}

TEST_F(ProfileTest, EveryFieldRoundTrips) {
  settings_.CurrentProfile = "Full";
  settings_.ReadProfile();
  Settings changed = Changed(settings_);
  changed.CurrentProfile = "Full";
  // Each changed field is put alone into the unchanged settings and must make them unequal.
  // Otherwise the comparison after the read would pass for a field that Changed missed or that
  // operator== leaves out.
  for (const FieldInfo& field : SettingsFieldTable()) {
    // Both objects carry the name Full, so this field cannot differ.
    if (field.Name == "CurrentProfile") continue;
    Settings one = settings_;
    std::visit([&](auto* value) { *value = *std::get<decltype(value)>(field.Ref(changed)); }, field.Ref(one));
    EXPECT_FALSE(one == settings_) << field.Name << " keeps its default";
  }
  changed.WriteProfile();
  const Settings read = Read("Full");
  EXPECT_TRUE(read == changed);
  EXPECT_EQ(folders_.WorkingFolder, changed.MainWorkingPath);
  EXPECT_TRUE(Prompts().empty());
  EXPECT_NE(AsText(ProfileBytes("Full")).find("EOF"), std::string_view::npos);
  EXPECT_EQ(AsText(ProfileBytes("Full")).find(changed.FTPPassword), std::string_view::npos) << "password in clear";
}

TEST_F(ProfileTest, ValuesThatLookLikeHeadersRoundTrip) {
  settings_.CurrentProfile = "Multi";
  settings_.ReadProfile();
  // Each value begins like the header of a value in pieces: one goes on after the number, one is a
  // complete header, and one is itself long enough, 210 bytes, to need pieces. Each must come back
  // as the text that was set.
  settings_.OverlayText = "multipart 2 of my notes";
  settings_.EmailMessageSubject = "multipart 3";
  settings_.ExecuteString = "multipart " + std::string(200, '9');
  // "multipart 2" in UTF-16LE, the very bytes that the header of a byte array in two pieces holds.
  const Bytes header = {'m', 0, 'u', 0, 'l', 0, 't', 0, 'i', 0, 'p', 0, 'a', 0, 'r', 0, 't', 0, ' ', 0, '2', 0};
  settings_.PTZSettings = header;
  settings_.Save();
  const Settings read = Read("Multi");
  EXPECT_EQ(read.OverlayText, settings_.OverlayText);
  EXPECT_EQ(read.EmailMessageSubject, settings_.EmailMessageSubject);
  EXPECT_EQ(read.ExecuteString, settings_.ExecuteString);
  EXPECT_EQ(read.PTZSettings, header);
  EXPECT_TRUE(Prompts().empty());
}

TEST_F(ProfileTest, NoFileOrAnEmptyFileGivesTheDefaultsQuietly) {
  WriteProfileFile("Blank", {});
  const Settings none = Read("Missing");
  const Settings blank = Read("Blank");
  const Settings again = Read("Blank");
  EXPECT_TRUE(Prompts().empty());
  EXPECT_EQ(none.WinMonitorY, 4230);
  EXPECT_EQ(blank.WinMotionY, 4230);
  EXPECT_EQ(blank.MainWorkingPath, folder_);
  EXPECT_EQ(blank.MainGUID.size(), 38U);
  // Each read without stored settings makes a new identifier, so two reads of one empty file must
  // differ.
  EXPECT_NE(blank.MainGUID, again.MainGUID);
  EXPECT_NE(none.MainGUID, blank.MainGUID);
  EXPECT_EQ(blank.MapLastClear, OleNow(clock_));
  EXPECT_EQ(blank.DetectionMode, 2);
  EXPECT_EQ(blank.Driver, "");
  EXPECT_FALSE(blank.PTZSettings.has_value());
  // Three reads with six trigger calls each.
  EXPECT_EQ(triggers_.calls.size(), 18U);
}

// The fields of a version-59 file in file order, each with its type.
constexpr std::string_view kVersion59Order =
    "T Driver|T DriverParameters|L DeviceFlip|T MainGUID|B MainShowStreams|B MainShowMotion|B MainAutoStart|"
    "B MainAutoHide|B MainAutoPopup|B MainSystemTray|T MainWorkingPath|B MainMonitorEnabled|T MainMonitorPath|"
    "I MainMonitorZoom|I MainMotionZoom|L MainCenterX|L MainCenterY|I MainSaveQuality|L MainDetectDelay|"
    "L MainLostFeedCount|L MainLostFeedAction|B MainShowStatus|L WinMenuX|L WinMenuY|L WinMonitorX|L WinMonitorY|"
    "L WinMotionX|L WinMotionY|B WinMotionWireFrame|L WinLogX|L WinLogY|L PlaybackWinX|L PlaybackWinY|"
    "I PlaybackZoomLevel|I PlaybackSpeed|B PlaybackLooping|L PlaybackRepeatLast|B PlaybackSettings|B PlaybackFilm|"
    "L DetectionMode|T WebcamCaptureFile|B WebcamUseTemplate|T WebcamTemplateName|T WebcamTemplateFilename|"
    "L DetectionTimelapseInterval|B DetectionSaveImages|B DetectionInvertMotion|S DetectionCloudFilterLevel|"
    "B DetectionZoomMonitor|B DetectionZoomMotion|L DetectionZoomOutDelay|B DetectionTrackCrossHairs|"
    "B DetectionSaveZoomed|B DetectionAudioAlarm|T DetectionAudioPath|B TimespanEnabled|L TimespanTriggerEvents|"
    "L TimespanTriggerDelay|L TimespanPeriod|I TimespanSaveAs|T TimespanAVIOptions|S TimespanAVIFrameRate|"
    "B PreRecordEnabled|L PreRecordPeriod|L DetectionLogicTrigger|L DetectionLogicLevel|"
    "B DetectionLogicLevelLimit|L DetectionLogicLevelMin|L DetectionLogicLevelMax|L DetectionBlockSize|"
    "L DetectionStepSize|B DetectionDelayedStart|L DetectionDelayedDelay|B PTZEnabled|B PTZVisible|L PTZX|L PTZY|"
    "T PTZDriver|Y PTZSettings|L PTZSettleDelay|B PTZTrackMotion|B PTZTrackClick|B PTZRoaming|D PTZHomePan|"
    "D PTZHomeTilt|P PTZPresets|B MapEnabled|B MapVisible|L MapX|L MapY|B MapSettings|D MapLastClear|"
    "B MapUseBackground|L MapLowerThreshold|L MapUpperThreshold|L MapInterval|B OverlayEnabled|T OverlayText|"
    "I OverlayPosH|I OverlayPosV|L OverlayColour|B OverlayBackground|L OverlayBackgroundColour|B OverlayCrossHairs|"
    "L OverlayCrossHairsStyle|L OverlayCrossHairsColour|B OverlayHighlightBlocks|L OverlayHighlightColour|M Masks|"
    "B MaskBorderEnabled|L MaskBorderColour|L MaskBorderSize|B ConnectUseDialUp|T ConnectDialUpName|"
    "L ConnectDialUpBuffer|L ConnectDialUpTriggerEvents|L ConnectDialUpTriggerDelay|L ConnectDialUpInterval|"
    "B ConnectConsoleEnabled|T ConnectConsoleAddress|T ConnectCameraName|L ConnectConsoleTriggerEvents|"
    "L ConnectConsoleTriggerDelay|B ConnectRemoteAdmin|B ConnectSaveLocally|B EmailEnabled|T EmailMessageTo|"
    "T EmailMessageSubject|T EmailMessageBody|B EmailUseSMTP|T EmailServerName|T EmailServerFrom|"
    "B EmailServerAuth|T EmailServerUsername|W EmailServerPassword|B EmailUseOutlook|B EmailAttachImages|"
    "L EmailAttachImagesAmount|L EmailBuffer|L EmailTriggerEvents|L EmailTriggerDelay|L EmailInterval|"
    "B FTPEnabled|T FTPServer|B FTPProxyEnabled|T FTPProxyServer|L FTPProxyPort|B FTPPassive|T FTPUser|"
    "W FTPPassword|T FTPDirectory|T FTPTemplate|B FTPUseTemp|T FTPFileName|L FTPBuffer|L FTPTriggerEvents|"
    "L FTPTriggerDelay|L FTPMaxImages|B FTPUploadAll|B FTPIndex|B FTPHistory|T FTPPrefix|L FTPInterval|"
    "D FTPSchedStart|D FTPSchedEnd|B ExecuteEnabled|T ExecuteString|L ExecuteBuffer|L ExecuteTriggerEvents|"
    "L ExecuteTriggerDelay|B ScheduleEnabled|T ScheduleDay1|T ScheduleDay2|T ScheduleDay3|T ScheduleDay4|"
    "T ScheduleDay5|T ScheduleDay6|T ScheduleDay7|I ScheduleFinishAction|T ScheduleFinishProfile|"
    "B ArchiveEnabled|I ArchiveWhen|D ArchiveAt|L ArchiveAge|I ArchiveHow|T ArchiveTo|B ArchiveDiskMonitor|"
    "S ArchiveDiskSpace|W SecurityPassword|B SecurityAskStartup|B SecurityAskShutDown|B SecurityAskSysTrayPopup|"
    "T TemplateTitle|T TemplateLocation|T TemplateHomepageURL|T TemplateHomepageLabel|T TemplateImageURL|"
    "L TemplateBorderSize|L TemplateBackColour|L TemplateForeColour|B ServerHTTPEnabled|L ServerHTTPPort|"
    "T ServerHTTPAddress|B ServerHTTPViewAuthEnabled|T ServerHTTPViewAuthUsername|W ServerHTTPViewAuthPassword|"
    "B ServerHTTPLogSessions";

// A version-59 file with a distinct value in every record, and the settings it must read as.
struct Version59 {
  FixtureFile file;
  Settings expected;
};

// The record index (after the version record) of a field in kVersion59Order; 0 when absent.
size_t OrderIndex(const std::string& field) {
  // Gives the n of BuildVersion59, with each field counted once whatever its number of records, so
  // that a test can work out the value built for a field.
  std::stringstream order{std::string(kVersion59Order)};
  size_t index = 1;
  for (std::string item; std::getline(order, item, '|'); ++index) {
    if (item.substr(2) == field) return index;
  }
  return 0;
}

// The record of a field in a file built from kVersion59Order (the presets take six records).
size_t RecordIndex(const std::string& field) {
  std::stringstream order{std::string(kVersion59Order)};
  size_t index = 1;
  // One preset is built as count, text, two singles, bool and long, six records, so Masks starts
  // five later than its place in the order says.
  for (std::string item; std::getline(order, item, '|'); index += item[0] == 'P' ? 6 : 1) {
    if (item.substr(2) == field) return index;
  }
  return 0;
}

// Goes through the order once and writes each value both to the file and to the expected settings,
// so that the two agree by construction. n is the field's place in the order, so a wrong value in
// a failed test leads back to the field it belongs to.
Version59 BuildVersion59(const Settings& defaults) {
  Version59 v{{}, defaults};
  v.file.Long(59);
  int n = 0;
  std::stringstream order{std::string(kVersion59Order)};
  for (std::string item; std::getline(order, item, '|');) {
    ++n;
    const char type = item[0];
    const FieldRef ref = FindField(item.substr(2))->Ref(v.expected);
    const std::string text = "v" + std::to_string(n);
    // W is a password: the file gets it scrambled and the settings expect it in clear. The
    // fractions .25 and .5 are exact in binary, so the float and double fields can be compared for
    // equality. As an example, DeviceFlip is third in the order and gets 1003.
    switch (type) {
      case 'B': v.file.Bool(n % 2 == 0); *std::get<bool*>(ref) = n % 2 == 0; break;
      case 'I': v.file.Int(static_cast<int16_t>(n)); *std::get<int16_t*>(ref) = static_cast<int16_t>(n); break;
      case 'L': v.file.Long(1000 + n); *std::get<int32_t*>(ref) = 1000 + n; break;
      case 'S': v.file.Single(n + 0.25F); *std::get<float*>(ref) = n + 0.25F; break;
      case 'D': v.file.Double(n + 0.5); *std::get<double*>(ref) = n + 0.5; break;
      case 'T': v.file.Text(text); *std::get<std::string*>(ref) = text; break;
      case 'W': v.file.Text(ScrambleText(text, testing::kTestKey)); *std::get<std::string*>(ref) = text; break;
      case 'Y': v.file.ByteArray({1, 2, 3}); v.expected.PTZSettings = Bytes{1, 2, 3}; break;
      case 'P':
        v.file.Long(1).Text("Door").Single(0.25F).Single(0.75F).Bool(false).Long(45);
        v.expected.PTZPresets = {{"Door", 0.25F, 0.75F, false, 45}};
        break;
      case 'M':
        v.file.Long(1).Bool(true).Bool(false).Double(1).Double(2).Double(3).Double(4).Bool(false).Long(0x123456);
        v.expected.Masks = {{true, false, 1, 2, 3, 4, false, 0x123456}};
        break;
    }
  }
  v.file.Text("EOF");
  return v;
}

TEST_F(ProfileTest, Version59FixturePinsTheFileOrder) {
  Version59 v = BuildVersion59(Read("defaults"));
  v.expected.CurrentProfile = "Pinned";
  WriteProfileFile("Pinned", v.file.Data());
  // Reading the defaults made trigger calls of its own; they are dropped so that the list checked
  // below comes from the one read.
  triggers_.calls.clear();
  const Settings read = Read("Pinned");
  EXPECT_TRUE(Prompts().empty());
  for (const FieldInfo& field : SettingsFieldTable()) {
    // Putting the expected value into a copy must change nothing. Going field by field makes the
    // failure name the field, which a comparison of whole objects could not.
    Settings one = read;
    std::visit([&](auto* value) { *value = *std::get<decltype(value)>(field.Ref(v.expected)); }, field.Ref(one));
    EXPECT_TRUE(one == read) << field.Name;
  }
  // The order of the calls is checked as well, and the two kinds without a buffer of their own get
  // 0.
  EXPECT_EQ(triggers_.calls, (std::vector<TriggerCall>{{TriggerKind::TimespanStart, read.TimespanTriggerEvents,
                                                         read.TimespanTriggerDelay, 0},
                                                        {TriggerKind::DialUp, read.ConnectDialUpTriggerEvents,
                                                         read.ConnectDialUpTriggerDelay, read.ConnectDialUpBuffer},
                                                        {TriggerKind::Console, read.ConnectConsoleTriggerEvents,
                                                         read.ConnectConsoleTriggerDelay, 0},
                                                        {TriggerKind::Email, read.EmailTriggerEvents,
                                                         read.EmailTriggerDelay, read.EmailBuffer},
                                                        {TriggerKind::FTP, read.FTPTriggerEvents, read.FTPTriggerDelay,
                                                         read.FTPBuffer},
                                                        {TriggerKind::Execute, read.ExecuteTriggerEvents,
                                                         read.ExecuteTriggerDelay, read.ExecuteBuffer}}));
  // The file order is pinned for the writer too: what was read must be written back byte for byte
  // under another name.
  Settings rewrite = read;
  rewrite.CurrentProfile = "Rewritten";
  rewrite.WriteProfile();
  EXPECT_EQ(ProfileBytes("Rewritten"), v.file.Data());
}

TEST_F(ProfileTest, Version59WithoutEndMarkerKeepsNothing) {
  const Settings defaults = Read("defaults");
  Version59 v = BuildVersion59(defaults);
  Bytes bytes = v.file.Data();
  // Takes off the last record, the end marker; all values before it are intact.
  bytes.resize(bytes.size() - 128);
  WriteProfileFile("Cut", bytes);
  triggers_.calls.clear();
  const Settings read = Read("Cut");
  // Copied now, because Defaults below reads again and adds six calls.
  const std::vector<TriggerCall> calls = triggers_.calls;
  ASSERT_EQ(Prompts().size(), 1U);
  EXPECT_THAT(Prompts()[0], StartsWith(kLoadProblem));
  EXPECT_TRUE(read == Defaults(read));
  ASSERT_EQ(calls.size(), 12U);
  // Made from the file's values first, then again from the defaults.
  EXPECT_EQ(calls[0].events, 1000 + static_cast<int32_t>(OrderIndex("TimespanTriggerEvents")));
  // Call 0 carries 1057, as TimespanTriggerEvents is the 57th field; call 6 is the first one made
  // from the defaults, where it is 5.
  EXPECT_EQ(calls[6].events, 5);
}

struct Damage {
  const char* name;
  std::function<void(FixtureFile&)> record;  // written where the file holds Driver
};

TEST_F(ProfileTest, DamagedFilesGiveTheMessageAndTheDefaults) {
  const std::vector<Damage> cases = {
      {"text of 127 bytes", [](FixtureFile& f) { f.Text("x", 127); }},
      {"multipart 2000000000", [](FixtureFile& f) { f.Text("multipart 2000000000"); }},
      {"two dimensions", [](FixtureFile& f) { f.Text("").Text("").Long(0).Text("").ByteArray({}, 2); }},
      {"119 bytes", [](FixtureFile& f) { f.Text("").Text("").Long(0).Text("").ByteArray({}, 1, 119); }},
      {"lower bound 1", [](FixtureFile& f) { f.Text("").Text("").Long(0).Text("").ByteArray({}, 1, 0, 1); }},
  };
  const Settings defaults = Read("defaults");
  for (const Damage& damage : cases) {
    SCOPED_TRACE(damage.name);
    FixtureFile file;
    file.Long(59);
    damage.record(file);
    for (int i = 0; i < 300; ++i) file.Long(0);
    WriteProfileFile("Damaged", file.Data());
    const size_t before = boxes_.Requests().size();
    const Settings read = Read("Damaged");
    ASSERT_EQ(boxes_.Requests().size(), before + 1);
    EXPECT_THAT(boxes_.Requests().back().prompt, StartsWith(kLoadProblem));
    EXPECT_TRUE(read == Defaults(read));
  }
}

// Every kind of unreadable file is copied aside byte for byte before the defaults can be saved over
// it; the log line and the message name the copy.
TEST_F(ProfileTest, UnreadableProfilesAreKeptAsideBeforeTheDefaultsAreSaved) {
  constexpr const char* kNewer =
      "This is an newer profile than this version of Vorlane supports. All settings will be set back to default.";
  constexpr const char* kOld = "This is an old and unsupported profile. All settings will be set back to default.";
  settings_.Driver = "Fake Camera";
  settings_.ServerHTTPEnabled = true;
  settings_.ServerHTTPPort = 8080;
  settings_.EmailServerPassword = "secret";
  settings_.CurrentProfile = "Real";
  settings_.Save();
  const Bytes real = ProfileBytes("Real");
  // The cut below must fall inside the file: 13000 bytes are 101 whole records and 72 bytes of the
  // next.
  ASSERT_GT(real.size(), 13000U);
  const auto withVersion = [&](int32_t version) {
    Bytes bytes = real;
    std::memcpy(bytes.data(), &version, 4);
    return bytes;
  };
  Bytes random(4096);
  uint32_t seed = 12345;
  // The fixed seed gives the same bytes in every run. The top byte is taken because the low bits
  // of such a generator repeat after short cycles.
  for (uint8_t& byte : random) byte = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 24);
  random[3] = 0x9C;  // a stored version below 0
  // Read as a version, the first four characters "[Set" are 0x7465535B, far above 59, so plain
  // text is reported as a newer profile.
  const std::string text = "[Settings]\nDriver=Fake Camera\nServerHTTPPort=8080\n" + std::string(300, '#');
  struct Case {
    const char* kind;
    Bytes bytes;
    const char* message;
  };
  // A version of -1 means a stub when the file holds nothing else; with records after it, it
  // counts as damage.
  const std::vector<Case> cases = {
      {"cut to 13000 bytes", Bytes(real.begin(), real.begin() + 13000), kLoadProblem},
      {"no end marker", Bytes(real.begin(), real.end() - 128), kLoadProblem},
      {"random bytes", random, kLoadProblem},
      {"plain text", ToBytes(text), kNewer},
      {"version 999", withVersion(999), kNewer},
      {"version -1 before records", withVersion(-1), kLoadProblem},
      {"version -7", withVersion(-7), kLoadProblem},
      {"version 5", withVersion(5), kOld},
      {"cut inside the version", Bytes{59, 0}, kLoadProblem},
      {"byte array of two dimensions",
       FixtureFile().Long(59).Text("").Text("").Long(0).Text("").ByteArray({}, 2).Long(0).Data(), kLoadProblem},
  };
  const std::string copy = ProfileFile("Cam") + ".unreadable-261214103005";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    WriteProfileFile("Cam", c.bytes);
    const size_t before = boxes_.Requests().size();
    Settings read = Read("Cam");
    ASSERT_EQ(boxes_.Requests().size(), before + 1);
    EXPECT_EQ(boxes_.Requests().back().prompt,
              std::string(c.message) + "\n\nThe profile file as it was is kept as " + copy) << LogText();
    EXPECT_TRUE(read == Defaults(read));
    // Writes the defaults over the damaged file. The copy must already exist by then and still
    // hold the old bytes.
    read.Save();
    Bytes kept;
    ASSERT_TRUE(ReadFileBytes(copy, kept));
    EXPECT_TRUE(kept == c.bytes) << "the copy differs from the damaged file";
    EXPECT_THAT(LogText(), HasSubstr("The profile Cam cannot be read (")) << LogText();
    EXPECT_THAT(LogText(), HasSubstr("); all settings are set to default; the file is kept as " + copy + "\r\n"));
    // Otherwise the next case, in the same second of the clock, would find the name taken and get
    // the -2 copy.
    ASSERT_TRUE(RemoveFile(copy));
  }
  // A second damaged read in the same second keeps both copies.
  WriteProfileFile("Cam", withVersion(999));
  // Nothing is saved between the two reads, so the second one finds the same damaged file and
  // needs a name of its own for the copy.
  Read("Cam");
  Read("Cam");
  EXPECT_TRUE(FileExists(copy));
  EXPECT_TRUE(FileExists(copy + "-2"));

  // Files that are profiles stay quiet and are not copied: empty, and stubs of one version.
  for (const Bytes& stub : {Bytes{}, FixtureFile().Long(-2).Data(), Bytes{0xFE, 0xFF, 0xFF, 0xFF}}) {
    // The last stub is -2 in four bytes, without the padding to 128, and is accepted as well.
    WriteProfileFile("Stub", stub);
    const size_t before = boxes_.Requests().size();
    Read("Stub");
    EXPECT_EQ(boxes_.Requests().size(), before);
  }
  std::vector<std::string> names;
  int32_t count = 0;
  int64_t total = 0;
  ListFiles(names, folders_.ProfilesFolder, "Stub.unreadable*", count, total);
  EXPECT_EQ(count, 0);
}

TEST_F(ProfileTest, CountsBeyondTheFileTakeTheFailurePath) {
  const Settings defaults = Read("defaults");
  Version59 v = BuildVersion59(defaults);
  const Bytes good = v.file.Data();
  for (const auto& [field, count] : {std::pair{std::string("PTZPresets"), int32_t{0x7FFFFFFF}},
                                     std::pair{std::string("Masks"), int32_t{1000}}}) {
    SCOPED_TRACE(field);
    Bytes bytes = good;
    // Only the count is changed, so the records that follow are too few for it: 1000 masks would
    // need 8000 records.
    std::memcpy(bytes.data() + RecordIndex(field) * 128, &count, 4);
    WriteProfileFile("Counted", bytes);
    const size_t before = boxes_.Requests().size();
    const Settings read = Read("Counted");
    EXPECT_EQ(boxes_.Requests().size(), before + 1);
    EXPECT_TRUE(read == Defaults(read));
  }
}

TEST_F(ProfileTest, ReadOnlyProfileIsLeftAlone) {
  settings_.CurrentProfile = "Locked";
  settings_.Save();
  const Bytes before = ProfileBytes("Locked");
  ASSERT_EQ(::chmod(ProfileFile("Locked").c_str(), 0444), 0);
  settings_.OverlayText = "changed";
  // Saving to a read-only file is not an error for the caller: no exception, the file unchanged
  // and a line in the log.
  settings_.Save();
  EXPECT_EQ(ProfileBytes("Locked"), before);
  EXPECT_NE(LogText().find("The settings file is read only"), std::string::npos);
}

TEST_F(ProfileTest, FailedWriteKeepsTheOldProfileAndRaises) {
  settings_.CurrentProfile = "Kept";
  settings_.Save();
  const Bytes before = ProfileBytes("Kept");
  // 5000 characters take 41 records, so the new profile outgrows the old one, whose size is the
  // limit set below.
  settings_.OverlayText = std::string(5000, 'z');
  struct sigaction ignore {}, previous {};
  // By default this signal ends the process when a file passes the size limit. Ignored, it lets
  // the write fail with EFBIG, whose text is the "File too large" expected in the log.
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  // Only the soft limit is lowered, as a process without privileges could not raise the hard limit
  // again.
  small.rlim_cur = static_cast<rlim_t>(before.size());
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is only noted here and checked once the limit and the signal handler are back, so
  // that the rest of the test writes without the limit.
  bool raised = false;
  try {
    settings_.Save();
  } catch (const ComError&) {
    raised = true;
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_TRUE(raised);
  EXPECT_EQ(ProfileBytes("Kept"), before);
  EXPECT_THAT(LogText(), HasSubstr("There was an error saving the settings file\r\n"));
  EXPECT_THAT(LogText(), HasSubstr("Kept is kept as it was: File too large"));
  std::vector<std::string> names;
  int32_t count = 0;
  int64_t total = 0;
  // The new profile is written to a temporary file in the program folder first, and a failed write
  // must remove it.
  ListFiles(names, folder_, ".profile-*", count, total);
  EXPECT_EQ(count, 0) << "temporary file left behind";
}

// A write killed before its rename leaves its temporary file; the next start removes it and
// nothing else.
TEST_F(ProfileTest, StartRemovesTheTemporaryFilesOfUnfinishedWrites) {
  settings_.CurrentProfile = "Kept";
  settings_.Save();
  const Bytes before = ProfileBytes("Kept");
  ASSERT_TRUE(WriteFileBytes(folder_ + ".profile-a1B2c3", ToBytes("half a profile")));
  ASSERT_TRUE(WriteFileBytes(folder_ + ".profile-Zz9Yy8", {}));
  ASSERT_TRUE(WriteFileBytes(folder_ + "profile-kept.txt", ToBytes("not ours")));

  // Both are removed whatever they hold, the empty one included; the result is the number removed,
  // so the second call below gives 0.
  EXPECT_EQ(RemoveProfileTempFiles(folder_), 2);
  EXPECT_FALSE(FileExists(folder_ + ".profile-a1B2c3"));
  EXPECT_FALSE(FileExists(folder_ + ".profile-Zz9Yy8"));
  EXPECT_TRUE(FileExists(folder_ + "profile-kept.txt"));
  EXPECT_EQ(ProfileBytes("Kept"), before);
  EXPECT_THAT(LogText(), HasSubstr("Removed 2 unfinished settings file(s)"));
  EXPECT_EQ(RemoveProfileTempFiles(folder_), 0);
}

TEST_F(ProfileTest, NewProfilesAreOwnerOnly) {
  settings_.CurrentProfile = "Private";
  settings_.Save();
  struct stat status {};
  ASSERT_EQ(::stat(ProfileFile("Private").c_str(), &status), 0);
  // The mask leaves just the permission bits: read and write for the owner, nothing for others.
  EXPECT_EQ(status.st_mode & 0777, 0600U);
  ASSERT_EQ(::stat((folder_ + kScramblerKeyFile).c_str(), &status), 0);
}

TEST_F(ProfileTest, NamesMustBeFileNamesAndMatchIgnoringCase) {
  settings_.CurrentProfile = "Vorlane";
  settings_.ReadProfile();
  settings_.OverlayText = "found";
  settings_.Save();
  const Settings lower = Read("vorlane");
  EXPECT_EQ(lower.OverlayText, "found");
  settings_.CurrentProfile = "vorlane";
  settings_.Save();
  // Either one file exists or both names give the same bytes, as on a file system that ignores
  // case. Two profiles that differ in case only must not arise.
  EXPECT_FALSE(FileExists(ProfileFile("vorlane")) && FileExists(ProfileFile("Vorlane")) &&
               ProfileBytes("vorlane") != ProfileBytes("Vorlane"));

  // Would leave the profiles folder. Saving raises error 5 and must not create x one folder up.
  settings_.CurrentProfile = "../x";
  try {
    settings_.Save();
    ADD_FAILURE() << "no error";
  } catch (const ComError& error) {
    EXPECT_EQ(error.number, 5);
  }
  EXPECT_FALSE(FileExists(folder_ + "x"));
  WriteProfileFile("x", FixtureFile().Long(59).Data());
  const Settings refused = Read("../Profiles/x");
  EXPECT_TRUE(refused == Defaults(refused));
  EXPECT_NE(LogText().find("../Profiles/x"), std::string::npos);
}

TEST_F(ProfileTest, DumpListsEveryFieldWithPasswordsMasked) {
  settings_.CurrentProfile = "Shown";
  settings_.ReadProfile();
  settings_.FTPPassword = "hunter2";
  // Line breaks in a value are written as \r and \n escapes, so that the dump keeps one line for
  // each field, 208 in all.
  settings_.EmailMessageBody = "a\r\nb";
  settings_.PTZPresets = {{"Gate", 1.5F, 0.25F, true, 30}};
  const std::string dump = DumpSettings(settings_);
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 208);
  EXPECT_TRUE(dump.starts_with("CurrentProfile = \"Shown\"\n"));
  EXPECT_EQ(dump.find("hunter2"), std::string::npos);
  EXPECT_NE(dump.find("FTPPassword = ****\n"), std::string::npos);
  EXPECT_NE(dump.find("ServerHTTPViewAuthPassword = ****\n"), std::string::npos);
  EXPECT_NE(dump.find("EmailMessageBody = \"a\\r\\nb\"\n"), std::string::npos);
  EXPECT_NE(dump.find("PTZPresets = [{\"Gate\", 1.5, 0.25, True, 30}]\n"), std::string::npos);
  EXPECT_NE(dump.find("FTPSchedEnd = 23:59:59\n"), std::string::npos);
  // Empty stands for settings that hold no array at all.
  EXPECT_NE(dump.find("PTZSettings = Empty\n"), std::string::npos);
}

}  // namespace
}  // namespace vorlane
