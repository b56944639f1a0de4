/*
 * Checks how camera settings travel through a remote settings file: which fields have a key, how
 * values are spelled as text, and what an export and an import do to settings, profile, triggers
 * and log. The fixture reads the profile "Cam" into `settings_` and points `file_` into the
 * temporary folder; tests then write that file by hand or by export and load it back. An accepted
 * import changes the fields, writes the profile, updates the triggers and logs the changed names.
 * A refused one reports the key at fault where there is one, and leaves settings, profile and
 * triggers as they were.
 */
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <variant>

#include "app/settings/field_table.h"
#include "app/settings/remote_keys.h"
#include "app/settings/remote_settings.h"
#include "app/settings/remote_text.h"
#include "app/settings/tests/profile_fixture.h"

namespace vorlane {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::TriggerCall;

// The fields an export writes, through the key table.
std::set<std::string> FieldsInFile() {
  std::set<std::string> names;
  for (const RemoteKey& key : RemoteSettingsKeys()) {
    // A key with an empty Field adds nothing, and the set folds keys that name the same field into
    // one entry.
    if (!key.Field.empty()) names.emplace(key.Field);
  }
  return names;
}

// Compares the values behind the two references, not their addresses. Both come from the same
// table entry, so they hold the same pointer type; with differing types `std::get` would throw.
bool SameField(const FieldInfo& field, SettingsFields& a, SettingsFields& b) {
  const FieldRef other = field.Ref(b);
  return std::visit(
      [&](auto* value) { return *value == *std::get<std::remove_pointer_t<decltype(value)>*>(other); },
      field.Ref(a));
}

class RemoteSettingsTest : public testing::ProfileTest {
 protected:
  void SetUp() override {
    // Must come first: it creates the temporary folder that `file_` is built from.
    testing::ProfileTest::SetUp();
    settings_ = Read("Cam");
    file_ = folder_ + "cam1.settings";
  }
  // The file name comes from the fake clock, the same one the log was given, so the test opens the
  // log of the faked day whatever the real date is.
  std::string LogText() { return ReadText(LogFileName(OleNow(clock_))); }
  std::vector<std::string> LogLinesWith(std::string_view part) {
    std::vector<std::string> lines;
    std::string text = LogText();
    size_t start = 0;
    while (start < text.size()) {
      const size_t end = text.find('\n', start);
      // On a last line without a line end, `end` is `npos` and the length is huge; `substr` cuts
      // it at the end of the text. For "a\nb" the loop takes "a" with end 1, restarts at 2, takes
      // "b" and stops.
      std::string line = text.substr(start, end - start);
      if (line.find(part) != std::string::npos) lines.push_back(line);
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return lines;
  }
  void WriteFile(const std::string& text) { ASSERT_TRUE(WriteFileBytes(file_, Bytes(text.begin(), text.end()))); }
  std::string FileText() {
    Bytes bytes;
    // EXPECT rather than ASSERT, since an ASSERT can only return from a void function.
    EXPECT_TRUE(ReadFileBytes(file_, bytes));
    return std::string(bytes.begin(), bytes.end());
  }
  // Imports `text` as the nameless section.
  RemoteImportResult Import(const std::string& lines) {
    // Replaces the whole file but not `settings_`, so a second import in the same test starts from
    // what the first one left.
    WriteFile("[]\r\n" + lines);
    return settings_.LoadRemoteSettings(file_);
  }

  std::string file_;
};

TEST(RemoteKeys, HoldEveryFieldButTheFortyOneLeftOut) {
  const std::set<std::string> inFile = FieldsInFile();
  std::set<std::string> missing;
  // A field added to the table without a key turns up in `missing` and fails the test, until it
  // gets a key or is listed below. A key added for a listed field fails it too.
  for (const FieldInfo& field : SettingsFieldTable()) {
    if (!inFile.contains(std::string(field.Name))) missing.emplace(field.Name);
  }
  const std::set<std::string> leftOut{
      "CurrentProfile", "Driver", "DriverParameters", "DeviceFlip", "MainGUID", "MainShowStreams", "MainShowMotion",
      "MainMonitorZoom", "MainMotionZoom", "MainCenterX", "MainCenterY", "WinMenuX", "WinMenuY", "WinMonitorX",
      "WinMonitorY", "WinMotionX", "WinMotionY", "WinMotionWireFrame", "WinLogX", "WinLogY", "PlaybackWinX",
      "PlaybackWinY", "PlaybackZoomLevel", "PlaybackSpeed", "PlaybackLooping", "PlaybackRepeatLast",
      "PlaybackSettings", "PlaybackFilm", "PTZEnabled", "PTZVisible", "PTZX", "PTZY", "PTZDriver", "PTZSettings",
      "PTZSettleDelay", "PTZTrackMotion", "PTZTrackClick", "PTZRoaming", "PTZHomePan", "PTZHomeTilt", "PTZPresets"};
  // A name listed twice would vanish in the set, so the size is checked as well.
  EXPECT_EQ(leftOut.size(), 41U);
  EXPECT_EQ(missing, leftOut);
  EXPECT_EQ(RemoteSettingsKeys().size(), 175U);
  // The first and last keys pin the ends of the table's order.
  EXPECT_EQ(RemoteSettingsKeys().front().Key, "Profiles");
  EXPECT_EQ(RemoteSettingsKeys().back().Key, "ServerHTTPLogsessions");
}

TEST(RemoteText, EscapesRoundTripAndUnknownEscapesStay) {
  struct Case {
    std::string text, escaped;
  } cases[] = {
      {"C:\\new\\0ld", "C:\\\\new\\\\0ld"},
      {"a\r\nb", "a\\nb"},
      {std::string("x\0y", 3), "x\\0y"},
      {"end\\", "end\\\\"},
  };
  // The doubled backslash keeps "\new" apart from a line break: it is written as "\\new", and on
  // reading the pair gives one backslash while the n stays a letter. The text with a NUL needs its
  // explicit length, or the string would end at "x".
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeRemoteText(c.text), c.escaped);
    EXPECT_EQ(UnescapeRemoteText(c.escaped), c.text);
  }
  // Neither the unknown "\t" nor the lone backslash at the end is dropped or changed.
  EXPECT_EQ(UnescapeRemoteText("\\t and \\"), "\\t and \\");
  // Lone line ends become line breaks: a line of the file cannot hold them.
  EXPECT_EQ(EscapeRemoteText("a\nb\rc"), "a\\nb\\nc");
}

TEST(RemoteText, NumbersAndDatesInTheFixedForms) {
  EXPECT_EQ(RemoteSingleText(1E-05F), "1E-05");
  // A single keeps seven significant digits, so 12345678 is rounded to 1.234568E+07.
  EXPECT_EQ(RemoteSingleText(12345678.0F), "1.234568E+07");
  EXPECT_EQ(RemoteSingleText(0.8F), "0.8");
  EXPECT_EQ(RemoteSingleText(100.0F), "100");
  EXPECT_EQ(RemoteSingleText(-0.0001F), "-0.0001");
  EXPECT_EQ(RemoteDoubleText(0.1), "0.1");
  // 1E15 needs sixteen digits and switches to an exponent, while the fifteen-digit number below
  // stays plain.
  EXPECT_EQ(RemoteDoubleText(1E15), "1E+15");
  EXPECT_EQ(RemoteDoubleText(123456789012345.0), "123456789012345");

  const OleDate afternoon = FieldsToOle({2026, 12, 4, 15, 4, 5});
  EXPECT_EQ(RemoteDateText(afternoon), "12/4/2026 3:04:05 PM");
  // Midnight drops the time part. A value without a day, as in the next two lines, is written as a
  // time alone, even when it is zero.
  EXPECT_EQ(RemoteDateText(FieldsToOle({2026, 1, 2, 0, 0, 0})), "1/2/2026");
  EXPECT_EQ(RemoteDateText(0.5), "12:00:00 PM");
  EXPECT_EQ(RemoteDateText(0.0), "12:00:00 AM");

  std::string error;
  EXPECT_EQ(ParseRemoteSingle("0,5", error), 0.5F);
  // The rounded text reads back as 12345680, not 12345678: this form does not restore every single
  // exactly.
  EXPECT_EQ(ParseRemoteSingle("1.234568E+07", error), 12345680.0F);
  EXPECT_EQ(ParseRemoteDate("12/4/2026 3:04:05 PM", error), afternoon);
  EXPECT_EQ(ParseRemoteDate("12/4/2026 15:04:05", error), afternoon);
  EXPECT_EQ(ParseRemoteDate("12:00:00 AM", error), 0.0);
  // A time alone is a fraction of a day, here 7.5 hours of 24.
  EXPECT_EQ(ParseRemoteDate("7:30", error), 7.5 / 24);
  // In turn: empty text, a day April lacks, hour 13 with PM, an unknown day half, a date without a
  // year, and a word.
  for (const char* bad : {"", "4/31/2026", "13:00 PM", "12/4/2026 3:04:05 XM", "1/2", "noon"}) {
    EXPECT_FALSE(ParseRemoteDate(bad, error)) << bad;
  }
  EXPECT_EQ(ParseRemoteBoolean("-1", error), true);
  EXPECT_EQ(ParseRemoteBoolean("0", error), false);
  EXPECT_EQ(ParseRemoteBoolean("true", error), true);
  EXPECT_FALSE(ParseRemoteBoolean("maybe", error));
}

TEST_F(RemoteSettingsTest, ExportThenImportLeavesEveryFieldEqual) {
  // A copy takes the unusual values, so `settings_` still differs from it when the file is loaded
  // and an import that did nothing would fail.
  Settings source = settings_;
  source.MainWorkingPath = "C:\\new\\0ld\\";
  source.EmailMessageBody = std::string(1000, 'b') + "\r\nline two";
  // The length of 10 counts the NUL between "nul" and "inside"; without it the text would stop at
  // "nul".
  source.OverlayText = std::string("nul\0inside", 10);
  source.TemplateTitle = "Grüße aus 東京";
  source.TemplateLocation = "  padded  ";
  source.FTPPrefix = "\"quoted\"";
  source.EmailServerPassword = "p\\n0";
  source.DetectionCloudFilterLevel = 1E-05F;
  source.ArchiveDiskSpace = 1.5E+07F;
  source.MapLastClear = FieldsToOle({2026, 3, 7, 18, 1, 2});
  source.FTPSchedStart = 7.5 / 24;
  source.ArchiveAt = 0;
  // Two unlike runs, so that halves swapped or lost on the way would show.
  source.ScheduleDay1 = std::string(192, 'F') + std::string(192, '0');
  source.ScheduleDay2 = "F0F";
  source.Masks = Masks{{true, false, 0.25, 0.125, 0.5, 0.0625, true, 0x0000FF},
                       {false, true, 0.1, 0.2, 0.3, 0.4, false, 0xFF00FF}};
  source.MainAutoStart = true;
  source.OverlayPosV = -3;
  source.ServerHTTPLogSessions = false;
  source.TimespanTriggerEvents = 7;
  ASSERT_TRUE(source.SaveRemoteSettings(file_));

  const RemoteImportResult result = settings_.LoadRemoteSettings(file_);
  ASSERT_TRUE(result.imported) << result.key << ": " << result.reason;
  const std::set<std::string> inFile = FieldsInFile();
  for (const FieldInfo& field : SettingsFieldTable()) {
    // Fields without a key are skipped, since the file cannot carry them.
    if (inFile.contains(std::string(field.Name))) {
      EXPECT_TRUE(SameField(field, settings_, source)) << field.Name;
    }
  }
}

TEST_F(RemoteSettingsTest, ExportWritesTheNamelessSectionWithWindowsLineEndsPrivately) {
  settings_.WriteProfile();
  // A second profile file next to "Cam" makes the Profiles value hold two names, joined by an
  // escaped line break so that they stay on one line.
  ASSERT_TRUE(WriteFileBytes(ProfileFile("Other"), ToBytes("x")));
  settings_.Masks = Masks{{}};
  ASSERT_TRUE(settings_.SaveRemoteSettings(file_));
  const std::string text = FileText();
  EXPECT_EQ(text.substr(0, 4), "[]\r\n");
  EXPECT_THAT(text, HasSubstr("\r\nProfiles=Cam\\nOther\r\nMainAutoStart=False\r\n"));
  EXPECT_THAT(text, HasSubstr("\r\nMaskCount=1\r\nMask1Enabled=False\r\nMask1Visible=False\r\nMask1Top=0\r\n"));
  EXPECT_THAT(text, HasSubstr("\r\nScheduleDay1a=\r\nScheduleDay1b=\r\n"));
  // The key in the file is shorter than the name of its field, `TimespanTriggerEvents`; the key
  // table joins the two.
  EXPECT_THAT(text, HasSubstr("\r\nTimespanTrigger=5\r\n"));
  EXPECT_THAT(text, HasSubstr("\r\nServerHTTPLogsessions=True\r\n"));
  EXPECT_THAT(text, Not(HasSubstr("WinMenuX")));
  struct stat status {};
  ASSERT_EQ(::stat(file_.c_str(), &status), 0);
  // The mask drops the file type bits. Owner and group may read and write, others get nothing.
  EXPECT_EQ(status.st_mode & 0777, 0660U);
}

TEST_F(RemoteSettingsTest, ReadsAWindowsConsolesFileAndOneWithoutHeader) {
  // The single byte E9 is é in the Windows code page and is not valid UTF-8 here; the import must
  // turn it into the two bytes C3 A9. The number uses a decimal comma, and the times come with and
  // without AM.
  const std::string body =
      "OverlayText=Caf\xE9\r\nDetectionCloudFilterLevel=0,5\r\nMapLastClear=12/4/2026 3:04:05 PM\r\n"
      "FTPSchedStart=7:30:00 AM\r\nArchiveAt=18:15\r\n";
  for (const std::string& text : {"[]\r\n" + body, body}) {
    settings_ = Read("Cam");
    WriteFile(text);
    ASSERT_TRUE(settings_.LoadRemoteSettings(file_).imported);
    EXPECT_EQ(settings_.OverlayText, "Caf\xC3\xA9");
    EXPECT_EQ(settings_.DetectionCloudFilterLevel, 0.5F);
    EXPECT_EQ(settings_.MapLastClear, FieldsToOle({2026, 12, 4, 15, 4, 5}));
    EXPECT_EQ(settings_.FTPSchedStart, 7.5 / 24);
    // 18:15 is 18.25 hours of 24; the comparison allows for rounding in the last bits.
    EXPECT_DOUBLE_EQ(settings_.ArchiveAt, 18.25 / 24);
  }
}

TEST_F(RemoteSettingsTest, DefaultValueEmptyValuesAndIgnoredKeys) {
  // Every field set here differs from what the file says, so a value kept and a value taken can be
  // told apart.
  settings_.OverlayText = "keep";
  settings_.TemplateTitle = "empty me";
  settings_.Driver = "Local";
  settings_.WinMenuX = 11;
  settings_.PTZEnabled = false;
  ASSERT_TRUE(Import("OverlayText=DEFAULT_VALUE\r\nTemplateTitle=\r\nProfiles=x\r\nDriver=Network device\r\n"
                     "WinMenuX=99\r\nPTZEnabled=True\r\nMainGUID=abc\r\n")
                  .imported);
  EXPECT_EQ(settings_.OverlayText, "keep");
  EXPECT_EQ(settings_.TemplateTitle, "");
  EXPECT_EQ(settings_.Driver, "Local");
  EXPECT_EQ(settings_.WinMenuX, 11);
  EXPECT_FALSE(settings_.PTZEnabled);

  // Empty text clears a string field, but a number cannot be empty, so the file is refused.
  const RemoteImportResult refused = Import("MainSaveQuality=\r\n");
  EXPECT_FALSE(refused.imported);
  EXPECT_EQ(refused.key, "MainSaveQuality");
}

TEST_F(RemoteSettingsTest, MasksFollowTheCountWithOldValuesThenZero) {
  const StoredMask first{true, true, 0.1, 0.1, 0.2, 0.2, false, 5};
  const StoredMask second{true, false, 0.5, 0.5, 0.25, 0.25, true, 7};
  settings_.Masks = Masks{first, second};
  // Three masks are asked for and two exist. The first keeps its old values except the colour, the
  // second has no keys and stays whole, and the third has nothing to fall back on and is all zero.
  ASSERT_TRUE(Import("MaskCount=3\r\nMask1Colour=9\r\n").imported);
  StoredMask changed = first;
  changed.Colour = 9;
  EXPECT_EQ(settings_.Masks.Stored(), (std::vector<StoredMask>{changed, second, StoredMask{}}));

  ASSERT_TRUE(Import("MaskCount=0\r\n").imported);
  EXPECT_EQ(settings_.Masks.Count(), 0);
}

TEST_F(RemoteSettingsTest, DayStringsFromTheirHalves) {
  settings_.ScheduleDay1 = "AAAA";
  settings_.ScheduleDay2 = "BBBB";
  // One half present is enough to rebuild the day: "CC" plus an empty second half replaces "BBBB"
  // entirely, rather than keeping part of it.
  ASSERT_TRUE(Import("ScheduleDay2a=CC\r\n").imported);
  EXPECT_EQ(settings_.ScheduleDay1, "AAAA");  // both halves absent
  EXPECT_EQ(settings_.ScheduleDay2, "CC");    // only the second absent
}

TEST_F(RemoteSettingsTest, SecondExportLeavesStaleMaskKeysThatTheImportIgnores) {
  settings_.Masks = Masks{{true, true, 0.1, 0.1, 0.1, 0.1, false, 1}, {}, {true, true, 0.3, 0.3, 0.3, 0.3, false, 3}};
  ASSERT_TRUE(settings_.SaveRemoteSettings(file_));
  settings_.Masks = Masks{{false, false, 0.5, 0.5, 0.5, 0.5, false, 8}};
  // The second export goes over the existing file and leaves keys it does not write. MaskCount is
  // now 1, so the import stops before the old third mask.
  ASSERT_TRUE(settings_.SaveRemoteSettings(file_));
  EXPECT_THAT(FileText(), HasSubstr("Mask3Colour=3"));

  Settings other = Read("Cam");
  ASSERT_TRUE(other.LoadRemoteSettings(file_).imported);
  EXPECT_EQ(other.Masks.Stored(), settings_.Masks.Stored());
}

TEST_F(RemoteSettingsTest, RefusedFilesChangeNothing) {
  struct Case {
    std::string name, file, key;
  } cases[] = {
      {"word as Boolean", "[]\r\nMainAutoStart=True\r\nOverlayEnabled=maybe\r\n", "OverlayEnabled"},
      {"mask count", "[]\r\nMainAutoStart=True\r\nMaskCount=70000\r\n", "MaskCount"},
      {"camera name", "[]\r\nMainAutoStart=True\r\nConnectCameraName=../x\r\n", "ConnectCameraName"},
      {"template", "[]\r\nMainAutoStart=True\r\nFTPTemplate=a/b\r\n", "FTPTemplate"},
      {"2 MiB", "[]\r\nMainAutoStart=True\r\n;" + std::string(2 << 20, 'x') + "\r\n", ""},
  };
  // The valid MainAutoStart line stands before the bad one in each case, so an import that applied
  // values as it read them would be caught by the comparison below.
  settings_.Masks = Masks{{true, true, 0.1, 0.1, 0.1, 0.1, false, 1}};
  settings_.WriteProfile();
  const Bytes profile = ProfileBytes("Cam");
  const Settings before = settings_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is shared by all cases, so each one must add exactly one line to the count taken
    // here.
    const size_t logged = LogLinesWith("Remote settings refused").size();
    WriteFile(c.file);
    const RemoteImportResult result = settings_.LoadRemoteSettings(file_);
    EXPECT_FALSE(result.imported);
    EXPECT_EQ(result.key, c.key);
    // The cast limits the comparison to the stored fields.
    EXPECT_TRUE(static_cast<const SettingsFields&>(settings_) == before);
    EXPECT_TRUE(triggers_.updates.empty());
    EXPECT_EQ(ProfileBytes("Cam"), profile);
    const std::vector<std::string> lines = LogLinesWith("Remote settings refused");
    ASSERT_EQ(lines.size(), logged + 1);
    // The oversized file is refused as a whole, so there is no key to name.
    if (!c.key.empty()) {
      EXPECT_THAT(lines.back(), HasSubstr("\"" + c.key + "\""));
    }
  }
}

// A value the settings window refuses refuses the file whole, named in the log; the same values
// at the edges of their ranges are taken.
TEST_F(RemoteSettingsTest, NumbersOutsideTheirRangesRefuseTheFile) {
  struct Case {
    std::string file;
    std::string field;
  } refused[] = {
      {"MainDetectDelay=-5\r\n", "MainDetectDelay"},
      {"MainDetectDelay=60001\r\n", "MainDetectDelay"},
      {"DetectionBlockSize=8\r\nDetectionStepSize=4\r\n", "DetectionBlockSize"},
      {"DetectionStepSize=0\r\n", "DetectionStepSize"},
      {"MainSaveQuality=0\r\n", "MainSaveQuality"},
      {"ServerHTTPPort=70000\r\n", "ServerHTTPPort"},
      {"EmailTriggerEvents=0\r\n", "EmailTriggerEvents"},
      {"TimespanPeriod=-1\r\n", "TimespanPeriod"},
  };
  settings_.WriteProfile();
  const Bytes profile = ProfileBytes("Cam");
  const Settings before = settings_;
  for (const Case& c : refused) {
    SCOPED_TRACE(c.file);
    const RemoteImportResult result = Import("MainAutoStart=True\r\n" + c.file);
    EXPECT_FALSE(result.imported);
    EXPECT_EQ(result.key, c.field);
    EXPECT_TRUE(static_cast<const SettingsFields&>(settings_) == before);
    EXPECT_EQ(ProfileBytes("Cam"), profile);
    // Earlier cases have left their lines in the same log; the last one belongs to this case.
    EXPECT_THAT(LogLinesWith("Remote settings refused").back(), HasSubstr("\"" + c.field + "\""));
  }
  // Edge values that must pass, against the refused -5, 0 and 70000 above.
  const RemoteImportResult edges = Import("MainDetectDelay=0\r\nMainSaveQuality=100\r\nServerHTTPPort=65535\r\n");
  EXPECT_TRUE(edges.imported);
  EXPECT_EQ(settings_.MainDetectDelay, 0);
  EXPECT_EQ(settings_.ServerHTTPPort, 65535);
}

TEST_F(RemoteSettingsTest, ImportUpdatesTriggersInPlaceAndLogsNamesNotValues) {
  ASSERT_TRUE(Import("EmailServerPassword=s3cret\r\nEmailBuffer=60\r\nTimespanTrigger=3\r\n"
                     "ConnectConsoleTriggerDelay=20\r\n")
                  .imported);
  // All six triggers are updated, also FTP and Execute, which the file does not mention. The
  // imported 3, 20 and 60 appear in the TimespanStart, Console and Email entries.
  EXPECT_EQ(triggers_.updates, (std::vector<TriggerCall>{{TriggerKind::TimespanStart, 3, 10, -1},
                                                         {TriggerKind::DialUp, 5, 10, 900},
                                                         {TriggerKind::Console, 5, 20, -1},
                                                         {TriggerKind::Email, 5, 10, 60},
                                                         {TriggerKind::FTP, 5, 10, 300},
                                                         {TriggerKind::Execute, 5, 10, 300}}));
  const std::vector<std::string> lines = LogLinesWith("Remote settings imported");
  ASSERT_EQ(lines.size(), 1U);
  // The log gives field names, not keys, and its order does not follow the file: the password came
  // first there but is third here.
  EXPECT_THAT(lines[0], HasSubstr("changed TimespanTriggerEvents, ConnectConsoleTriggerDelay, EmailServerPassword, "
                                  "EmailBuffer"));
  EXPECT_THAT(LogText(), Not(HasSubstr("s3cret")));
  EXPECT_EQ(Read("Cam").EmailServerPassword, "s3cret");  // the profile was written
}

}  // namespace
}  // namespace vorlane
