// Profiles of older versions, built record by record from the file layout of each version.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/settings/tests/profile_fixture.h"

namespace vorlane {
namespace {

using testing::FixtureFile;

constexpr const char* kProblem = "There was a problem loading this profile. All settings will be set back to default.";
// Expected for the versions tested up to 47, whose old schedule records are passed over and leave
// the day texts empty.
constexpr const char* kScheduleReset =
    "Because of the new scheduling system in Vorlane, the schedule settings have been reset.";

// keep is stored up to version 46, where 0 drops the mask and the other values tested (-1, 1 and
// 5) keep it.
struct OldMask {
  int16_t keep = -1;
  double left = 0;
  int32_t colour = 0;
};

// Up to version 57 a preset is just these three records. Build adds a flag and a number from
// version 58; a version 56 preset reads as true and 30 there.
struct OldPreset {
  std::string name;
  float pan = 0, tilt = 0;
};

// The values a legacy file holds; each is written only by the versions that hold its record.
struct Legacy {
  int32_t version = 0;
  // Stored up to version 49 in place of the driver name: version 19 reads 3 as "3" and -1 as no
  // name.
  int16_t sourceIndex = 3;
  std::string driver = "Cam";
  std::string parameters = "Stream=1";
  std::string fixedId = "{11111111-2222-3333-4444-555555555555}";
  std::string guid = "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}";
  // Version 19 reads this folder with monitor.feed added to it, version 50 reads it as it stands.
  std::string monitorPath = "C:\\feeds\\";
  int32_t lostFeedAction = 1;
  // Up to version 39 an interval is an amount and a unit, worth amount x 60^unit seconds: 2 of
  // unit 1 is 120, and the dial-up pair, 3 of unit 2, is 10800. From version 40 the seconds are
  // stored directly.
  int32_t timelapseAmount = 2;
  int16_t timelapseUnit = 1;
  int32_t timelapseInterval = 90;
  std::string ptzText{};
  Bytes ptzBytes{};
  std::vector<OldPreset> presets{};
  std::string overlayText = "Cam";
  std::vector<OldMask> masks{};
  // Minutes up to version 39 and seconds from 40, so the same 15 is read as 900 or as 15. The
  // dial-up buffer has no record before version 22 and reads as 900 in version 19 too.
  int32_t dialUpBuffer = 15, emailBuffer = 5, ftpBuffer = 5, executeBuffer = 5;
  int32_t dialAmount = 3, emailAmount = 4, ftpAmount = 5;
  int16_t dialUnit = 2, emailUnit = 1, ftpUnit = 0;
  int32_t dialInterval = 100, emailInterval = 200, ftpInterval = 300;
  // The raw bytes 01 FF 41, which versions 56 and 58 read as the hex text 01FF41. The literal is
  // split because an A straight after \xFF would be taken as a further hex digit.
  std::string scheduleDay = "\x01\xFF" "A";
  std::string emailPassword = "mail-pw", ftpPassword = "ftp-pw", securityPassword = "sec-pw", httpPassword = "web-pw";
};

// The order of the statements is the file layout, and each condition names the versions that hold
// the record, so a line moved or a bound changed shifts the records after it. The value -7 fills
// old records that no setting is expected to take over; if it turned up in a setting, the reader
// would be out of step.
Bytes Build(const Legacy& l) {
  const int32_t v = l.version;
  const auto password = [&](const std::string& text) {
    return v >= 59 ? ScrambleText(text, testing::kTestKey) : text;
  };
  FixtureFile f;
  f.Long(v);
  if (v <= 49) f.Int(l.sourceIndex);
  if (v >= 50) f.Text(l.driver);
  if (v >= 32) f.Text(l.parameters);
  if (v >= 54) f.Long(1);
  if (v <= 47) f.Fixed(l.fixedId);
  if (v >= 48) f.Text(l.guid);
  f.Bool(false).Bool(false).Bool(true).Bool(true).Bool(true).Bool(true);
  f.Text("");  // working path
  f.Bool(true).Text(l.monitorPath).Int(1).Int(2).Long(3).Long(4).Int(80).Long(250);
  if (v >= 41) f.Long(7).Long(l.lostFeedAction);
  if (v >= 26) f.Bool(false);
  // Rising values, so that a reader one record off gives a neighbour's number: WinMotionY must be
  // 15, and PlaybackWinY 19 from the next run.
  f.Long(10).Long(11).Long(12).Long(13).Long(14).Long(15);
  if (v >= 46) f.Bool(true);
  f.Long(16).Long(17).Long(18).Long(19);
  if (v <= 46) f.Long(-7).Long(-7);
  if (v >= 47) f.Int(1).Int(5).Bool(true).Long(6).Bool(false);
  if (v >= 20) f.Bool(true);
  f.Long(1).Text("cap.jpg").Bool(false).Text("T.htm").Text("t.htm");
  if (v <= 39) f.Long(l.timelapseAmount).Int(l.timelapseUnit);
  if (v >= 40) f.Long(l.timelapseInterval);
  if (v >= 44) f.Bool(false).Bool(true);
  if (v <= 20) f.Int(-7);
  f.Single(0.5F).Bool(true).Bool(true).Long(5000).Bool(false).Bool(true).Bool(true).Text("alarm.wav");
  if (v >= 24) f.Bool(true).Long(6).Long(11).Long(7);
  if (v >= 30) f.Int(1);
  if (v >= 30 && v <= 49) f.Long(-7).Long(-7);
  if (v >= 50) f.Text("opts");
  if (v >= 30) f.Single(3.0F);
  if (v >= 49) f.Bool(true).Long(8);
  if (v <= 20) f.Long(-7);
  f.Long(12).Long(21).Bool(false).Long(6).Long(250);
  if (v >= 42) f.Long(8).Long(8);
  if (v <= 20) f.Int(-7);
  f.Bool(true).Long(31);
  if (v >= 51) {
    f.Bool(true).Bool(true).Long(40).Long(41).Text("VLPTZ.Axis");
    // The same setting changed its record type: text in versions 51 to 56, a byte array from 57.
    if (v <= 56) f.Text(l.ptzText);
    if (v >= 57) f.ByteArray(l.ptzBytes);
    f.Long(4).Bool(true).Bool(false);
    if (v >= 58) f.Bool(true);
    f.Double(1.5).Double(2.5).Long(static_cast<int32_t>(l.presets.size()));
    for (const OldPreset& p : l.presets) {
      f.Text(p.name).Single(p.pan).Single(p.tilt);
      if (v >= 58) f.Bool(false).Long(20);
    }
  }
  if (v == 28) f.Long(-7);
  if (v >= 28) {
    f.Bool(true).Bool(true).Long(42).Long(43);
    if (v >= 29) f.Bool(true);
    f.Double(40000.5).Bool(true).Long(1).Long(9).Long(20);
  }
  f.Bool(true).Text(l.overlayText).Int(2).Int(2).Long(0x123).Bool(true).Long(0x456).Bool(false).Long(1).Long(0x789);
  f.Bool(true).Long(0xABC).Long(static_cast<int32_t>(l.masks.size()));
  for (const OldMask& m : l.masks) {
    if (v <= 46) f.Int(m.keep);
    if (v >= 49) f.Bool(false);
    if (v >= 23) f.Bool(false);
    f.Double(m.left).Double(0.1).Double(0.2).Double(0.3);
    if (v >= 47) f.Bool(false);
    f.Long(m.colour);
  }
  f.Bool(true).Long(0xFF00).Long(3).Bool(true).Text("dial");
  if (v >= 22) f.Long(l.dialUpBuffer);
  f.Long(6).Long(12);
  // The pair exists only from 25 to 39. Version 19 has none, so its dial-up and e-mail intervals
  // read as the default 7200.
  if (v >= 25 && v <= 39) f.Long(l.dialAmount).Int(l.dialUnit);
  if (v >= 40) f.Long(l.dialInterval);
  f.Bool(true);
  if (v <= 55) f.Int(-7);
  f.Text("//console").Text("Cam1").Long(7).Long(13).Bool(false).Bool(false);
  f.Bool(true).Text("to@example.com").Text("subject").Text("body").Bool(true).Text("smtp").Text("from@example.com");
  if (v >= 35) f.Bool(true).Text("user").Text(password(l.emailPassword));
  f.Bool(true).Bool(false).Long(3).Long(l.emailBuffer).Long(8).Long(14);
  if (v >= 25 && v <= 39) f.Long(l.emailAmount).Int(l.emailUnit);
  if (v >= 40) f.Long(l.emailInterval);
  f.Bool(true).Text("ftp").Bool(true).Text("proxy").Long(2121).Bool(false).Text("fu").Text(password(l.ftpPassword));
  f.Text("dir/").Text("tpl.htm");
  if (v >= 43) f.Bool(true);
  f.Text("up.jpg").Long(l.ftpBuffer).Long(9).Long(15).Long(40).Bool(false);
  if (v >= 31) f.Bool(false);
  f.Bool(false);
  if (v >= 37) f.Text("pre");
  // This pair has no lower bound, unlike those of dial-up and e-mail: version 19 holds it and
  // reads 5 of unit 0 as 5 seconds.
  if (v <= 39) f.Long(l.ftpAmount).Int(l.ftpUnit);
  if (v >= 40) f.Long(l.ftpInterval);
  f.Double(0.25).Double(0.75).Bool(true).Text("run").Long(l.executeBuffer).Long(10).Long(16);
  // An obsolete text of 133 bytes in pieces: the header, 126 bytes and the last 7. The reader must
  // pass over three records for this one value.
  if (v <= 51) f.Int(-7).Text("multipart 2").Text(std::string(126, 'o')).Text("bsolete");
  f.Bool(true);
  // The old schedule takes ten records, eleven from version 27, and the new one seven texts from
  // version 48.
  if (v <= 47) {
    for (int i = 0; i < 8; ++i) f.Int(-7);
    f.Double(-7).Double(-7);
    if (v >= 27) f.Int(-7);
  }
  if (v >= 48) {
    for (int i = 0; i < 7; ++i) f.Text(l.scheduleDay);
  }
  f.Int(2).Text("Night").Bool(true).Int(1).Double(0.5).Long(30);
  if (v >= 36) f.Int(1).Text("/archive");
  f.Bool(true).Single(250);
  if (v <= 51) f.Int(-7);
  f.Text(password(l.securityPassword)).Bool(true).Bool(true).Bool(true);
  if (v >= 33) f.Text("title").Text("location").Text("/home");
  if (v >= 34) f.Text("label");
  if (v >= 33) f.Text("img");
  if (v >= 34) f.Long(2);
  if (v >= 33) f.Long(0x111).Long(0x222);
  if (v >= 37) f.Bool(true).Long(8080).Text("127.0.0.1");
  if (v >= 38) f.Bool(true);
  if (v >= 39) f.Text("viewer");
  if (v >= 38) f.Text(password(l.httpPassword));
  if (v >= 56) f.Bool(false);
  if (v >= 53) f.Text("EOF");
  return f.Data();
}

class ProfileLegacy : public testing::ProfileTest {
 protected:
  // Each call overwrites the same file, so a test may read several versions one after the other.
  Settings ReadLegacy(const Legacy& legacy) {
    WriteProfileFile("Old", Build(legacy));
    return Read("Old");
  }
  // Values every version holds, read from their records.
  void ExpectCommonValues(const Settings& s) {
    // The fields lie from the first records to ones near the end, with version-dependent records
    // between them. One record too many or too few for a version moves the values after it and
    // fails here.
    EXPECT_FALSE(s.MainShowStreams);
    EXPECT_EQ(s.MainSaveQuality, 80);
    EXPECT_EQ(s.WinMotionY, 15);
    EXPECT_EQ(s.PlaybackWinY, 19);
    EXPECT_EQ(s.DetectionMode, 1);
    EXPECT_EQ(s.WebcamTemplateFilename, "t.htm");
    EXPECT_FLOAT_EQ(s.DetectionCloudFilterLevel, 0.5F);
    EXPECT_EQ(s.DetectionAudioPath, "alarm.wav");
    EXPECT_EQ(s.DetectionLogicLevelMin, 6);
    EXPECT_EQ(s.DetectionLogicLevelMax, 250);
    EXPECT_EQ(s.DetectionDelayedDelay, 31);
    EXPECT_EQ(s.OverlayHighlightColour, 0xABC);
    EXPECT_EQ(s.MaskBorderSize, 3);
    EXPECT_EQ(s.ConnectCameraName, "Cam1");
    EXPECT_EQ(s.ConnectConsoleTriggerDelay, 13);
    EXPECT_EQ(s.EmailMessageBody, "body");
    EXPECT_EQ(s.FTPMaxImages, 40);
    EXPECT_EQ(s.FTPSchedEnd, 0.75);
    EXPECT_EQ(s.ExecuteTriggerDelay, 16);
    EXPECT_TRUE(s.ScheduleEnabled);
    EXPECT_EQ(s.ScheduleFinishProfile, "Night");
    EXPECT_EQ(s.ArchiveAge, 30);
    EXPECT_FLOAT_EQ(s.ArchiveDiskSpace, 250);
    EXPECT_TRUE(s.SecurityAskSysTrayPopup);
  }
};

// A stub is a file with nothing but a negative version, and the mode is -version - 1: -3 gives
// mode 2.
TEST_F(ProfileLegacy, StubsGiveTheDefaultsOfTheirMode) {
  for (const auto& [version, mode] : {std::pair{-1, 0}, std::pair{-2, 1}, std::pair{-3, 2}}) {
    WriteProfileFile("Stub", FixtureFile().Long(version).Data());
    Settings read = Read("Stub");
    EXPECT_EQ(read.DetectionMode, mode);
    // 2 is the default mode, so putting it back lets one comparison check that no other field
    // moved.
    read.DetectionMode = 2;
    EXPECT_TRUE(read == Defaults(read)) << version;
    EXPECT_EQ(read.Driver, "");
  }
  EXPECT_TRUE(Prompts().empty());
}

TEST_F(ProfileLegacy, VersionsOutsideTheRangeAreRefused) {
  // 18 and 60 lie just outside the supported range of 19 to 59.
  const std::vector<std::pair<int32_t, std::string>> cases = {
      {1, "This is an old and unsupported profile. All settings will be set back to default."},
      {18, "This is an old and unsupported profile. All settings will be set back to default."},
      {60,
       "This is an newer profile than this version of Vorlane supports. All settings will be set back to default."}};
  for (const auto& [version, message] : cases) {
    Legacy legacy;
    // A whole version 59 file with just its version number replaced, so nothing but the number can
    // be the reason for the refusal.
    legacy.version = 59;
    Bytes bytes = Build(legacy);
    std::memcpy(bytes.data(), &version, 4);
    WriteProfileFile("Refused", bytes);
    const size_t before = boxes_.Requests().size();
    const Settings read = Read("Refused");
    ASSERT_EQ(boxes_.Requests().size(), before + 1) << version;
    EXPECT_THAT(boxes_.Requests().back().prompt, ::testing::StartsWith(message));
    EXPECT_EQ(boxes_.Requests().back().style, 0);
    EXPECT_EQ(boxes_.Requests().back().timeOutSeconds, 0);
    EXPECT_TRUE(read == Defaults(read)) << version;
  }
}

TEST_F(ProfileLegacy, Version19) {
  Legacy legacy{.version = 19};
  legacy.masks = {{-1, 0.5, 0x10}, {0, 0.6, 0x20}, {1, 0.7, 0x30}};
  const Settings s = ReadLegacy(legacy);
  EXPECT_EQ(Prompts(), std::vector<std::string>{kScheduleReset});
  ExpectCommonValues(s);
  EXPECT_EQ(s.Driver, "3");
  EXPECT_EQ(s.DriverParameters, "");
  EXPECT_EQ(s.MainGUID, legacy.fixedId);
  EXPECT_EQ(s.MainMonitorPath, "C:\\feeds\\monitor.feed");
  EXPECT_EQ(s.MainLostFeedAction, 2);
  EXPECT_FALSE(s.PlaybackFilm);
  EXPECT_EQ(s.DetectionTimelapseInterval, 120);
  EXPECT_EQ(s.ConnectDialUpBuffer, 900);      // absent: 15 minutes
  EXPECT_EQ(s.ConnectDialUpInterval, 7200);   // absent pair
  EXPECT_EQ(s.EmailInterval, 7200);
  EXPECT_EQ(s.EmailBuffer, 300);
  EXPECT_EQ(s.FTPInterval, 5);                // 5 x 60^0
  EXPECT_EQ(s.EmailServerPassword, "");
  EXPECT_EQ(s.FTPPassword, "ftp-pw");
  EXPECT_EQ(s.SecurityPassword, "sec-pw");
  EXPECT_EQ(s.ScheduleDay1, "");
  EXPECT_FALSE(s.PTZSettings.has_value());
  EXPECT_EQ(s.MapLastClear, OleNow(clock_));
  ASSERT_EQ(s.Masks.Stored().size(), 2U);  // the keep flag 0 drops the second
  // Version 19 stores none of the three flags, and each reads as true.
  EXPECT_EQ(s.Masks.Stored()[0], (StoredMask{true, true, 0.5, 0.1, 0.2, 0.3, true, 0x10}));
  EXPECT_EQ(s.Masks.Stored()[1].Left, 0.7);
  EXPECT_EQ(s.Masks.Stored()[1].Colour, 0x30);

  EXPECT_EQ(ReadLegacy({.version = 19, .sourceIndex = -1}).Driver, "");
}

TEST_F(ProfileLegacy, MinuteBuffersUpTo39AndSecondsFrom40) {
  Legacy v39{.version = 39};
  const Settings s39 = ReadLegacy(v39);
  ExpectCommonValues(s39);
  EXPECT_EQ(s39.EmailBuffer, 300);
  EXPECT_EQ(s39.FTPBuffer, 300);
  EXPECT_EQ(s39.ExecuteBuffer, 300);
  EXPECT_EQ(s39.ConnectDialUpBuffer, 900);
  EXPECT_EQ(s39.EmailInterval, 240);
  EXPECT_EQ(s39.ConnectDialUpInterval, 3 * 3600);
  EXPECT_EQ(s39.ServerHTTPViewAuthUsername, "viewer");
  EXPECT_EQ(s39.ServerHTTPViewAuthPassword, "web-pw");

  Legacy v50{.version = 50};
  v50.emailInterval = 7200;
  const Settings s50 = ReadLegacy(v50);
  ExpectCommonValues(s50);
  EXPECT_EQ(s50.EmailBuffer, 5);
  EXPECT_EQ(s50.ConnectDialUpBuffer, 15);
  EXPECT_EQ(s50.EmailInterval, 7200);
  EXPECT_EQ(s50.DetectionTimelapseInterval, 90);
  EXPECT_EQ(s50.Driver, "Cam");
  EXPECT_EQ(s50.MainMonitorPath, "C:\\feeds\\");
  EXPECT_EQ(s50.TimespanAVIOptions, "opts");
}

TEST_F(ProfileLegacy, MinuteBufferOverflowTakesTheFailurePath) {
  Legacy legacy{.version = 39};
  // 2147483647 minutes times 60 does not fit 32 bits, so the value must be refused and the
  // defaults used rather than a wrapped number.
  legacy.ftpBuffer = 0x7FFFFFFF;
  const Settings s = ReadLegacy(legacy);
  EXPECT_THAT(Prompts().back(), ::testing::StartsWith(kProblem));
  EXPECT_TRUE(s == Defaults(s));
}

TEST_F(ProfileLegacy, Version40) {
  const Settings s = ReadLegacy({.version = 40});
  EXPECT_EQ(Prompts(), std::vector<std::string>{kScheduleReset});
  ExpectCommonValues(s);
  EXPECT_EQ(s.TimespanAVIOptions, "iv32040000006419000000b00400");
  EXPECT_FLOAT_EQ(s.TimespanAVIFrameRate, 3.0F);  // after the skipped obsolete pair
  EXPECT_FALSE(s.PreRecordEnabled);
  EXPECT_FALSE(s.PTZEnabled);
  EXPECT_TRUE(s.PTZPresets.empty());
  EXPECT_EQ(s.DetectionTimelapseInterval, 90);
  EXPECT_EQ(s.EmailBuffer, 5);
  EXPECT_EQ(s.ScheduleDay7, "");
  EXPECT_TRUE(s.ServerHTTPLogSessions);
}

// 46 is the last version with a keep flag: a mask with keep 0 is dropped there and kept in 47. The
// flag after the four numbers starts at 47, so 46 reads it as true and 47 as the stored false.
TEST_F(ProfileLegacy, KeepFlagUpTo46AndMaskFieldsByVersion) {
  Legacy v46{.version = 46};
  v46.masks = {{0, 0.1, 1}, {5, 0.2, 2}};
  const Settings s46 = ReadLegacy(v46);
  ASSERT_EQ(s46.Masks.Stored().size(), 1U);
  EXPECT_EQ(s46.Masks.Stored()[0], (StoredMask{true, false, 0.2, 0.1, 0.2, 0.3, true, 2}));
  EXPECT_EQ(s46.MainGUID, v46.fixedId);

  Legacy v47{.version = 47};
  v47.masks = {{0, 0.1, 1}, {5, 0.2, 2}};
  // With a URL in the parameters the driver reads as "Network device" instead of the source index
  // 3.
  v47.parameters = "URL=http://192.168.0.90/cam";
  const Settings s47 = ReadLegacy(v47);
  ASSERT_EQ(s47.Masks.Stored().size(), 2U);  // no keep flag from 47
  EXPECT_EQ(s47.Masks.Stored()[0], (StoredMask{true, false, 0.1, 0.1, 0.2, 0.3, false, 1}));
  EXPECT_EQ(s47.Driver, "Network device");
  EXPECT_EQ(s47.PlaybackSpeed, 5);
  EXPECT_EQ(Prompts().size(), 2U);
}

TEST_F(ProfileLegacy, Version56PTZText) {
  Legacy legacy{.version = 56};
  // \xE9 is not UTF-8 on its own. In a text field it would be converted, but here the bytes must
  // come through unchanged.
  legacy.ptzText = "Address=cam\xE9";
  legacy.presets = {{"Door", 0.25F, 0.5F}};
  const Settings s = ReadLegacy(legacy);
  EXPECT_TRUE(Prompts().empty());
  ExpectCommonValues(s);
  EXPECT_EQ(s.PTZSettings, ToBytes("Address=cam\xE9"));  // raw bytes, not converted
  EXPECT_EQ(s.PTZPresets, (PresetList{{"Door", 0.25F, 0.5F, true, 30}}));
  EXPECT_EQ(s.ScheduleDay1, "01FF41");
  EXPECT_EQ(s.MainLostFeedAction, 1);
  EXPECT_FALSE(s.ServerHTTPLogSessions);

  // An empty text means no settings at all, not an empty array.
  legacy.ptzText = "";
  EXPECT_FALSE(ReadLegacy(legacy).PTZSettings.has_value());
}

TEST_F(ProfileLegacy, Version58SchedulesAndPasswordsAgainst59) {
  Legacy v58{.version = 58};
  v58.ptzBytes = {1, 2, 3};
  v58.presets = {{"Gate", 1, 2}};
  Settings s58 = ReadLegacy(v58);
  EXPECT_TRUE(Prompts().empty());
  ExpectCommonValues(s58);
  EXPECT_EQ(s58.ScheduleDay3, "01FF41");
  EXPECT_EQ(s58.EmailServerPassword, "mail-pw");
  EXPECT_EQ(s58.ServerHTTPViewAuthPassword, "web-pw");
  EXPECT_EQ(s58.PTZSettings, (Bytes{1, 2, 3}));
  EXPECT_EQ(s58.PTZPresets, (PresetList{{"Gate", 1, 2, false, 20}}));

  s58.WriteProfile();  // written back as version 59
  const std::string file(AsText(ProfileBytes("Old")));
  // The rewritten file must hold the password only in its scrambled form, and reading it must give
  // the clear text again.
  EXPECT_EQ(file.find("mail-pw"), std::string::npos);
  EXPECT_NE(file.find(ScrambleText("mail-pw", testing::kTestKey)), std::string::npos);
  const Settings again = Read("Old");
  EXPECT_EQ(again.EmailServerPassword, "mail-pw");
  EXPECT_EQ(again.SecurityPassword, "sec-pw");
  EXPECT_EQ(again.ScheduleDay3, "01FF41");

  Legacy v59{.version = 59};
  // From version 59 the day is stored as hex text already, so it must come back as written and not
  // be converted a second time.
  v59.scheduleDay = "00FF00";
  const Settings s59 = ReadLegacy(v59);
  EXPECT_EQ(s59.ScheduleDay3, "00FF00");
  EXPECT_EQ(s59.FTPPassword, "ftp-pw");
}

// Bytes that are not valid UTF-8 are taken as Windows-1252, where E9, 80, 93 and 94 are é, € and
// the curly quotes. Valid UTF-8 must stay: converted byte by byte, é (C3 A9) would become two
// characters.
TEST_F(ProfileLegacy, Windows1252TextIsConverted) {
  Legacy legacy{.version = 58};
  legacy.overlayText = "caf\xE9 \x80 \x93ok\x94";
  EXPECT_EQ(ReadLegacy(legacy).OverlayText, "café € “ok”");
  legacy.overlayText = "café";  // already UTF-8
  EXPECT_EQ(ReadLegacy(legacy).OverlayText, "café");
}

}  // namespace
}  // namespace vorlane
