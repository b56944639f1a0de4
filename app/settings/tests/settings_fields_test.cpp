/*
 * Holds three descriptions of the settings against each other: the field table, the profile record
 * table and the Settings members that ApplyDefaults fills. The first two tests walk the tables and
 * look names up with FindField, so a field added to one table alone fails here. The third takes a
 * fresh Settings object from its zero state to its defaults, and the last covers the hex encoder
 * on its own.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/settings/field_table.h"
#include "app/settings/profile_records.h"

namespace vorlane {
namespace {

TEST(SettingsFields, TableHoldsEveryFieldOnceInDeclarationOrder) {
  const auto table = SettingsFieldTable();
  ASSERT_EQ(table.size(), 208U);
  EXPECT_EQ(table.front().Name, "CurrentProfile");
  EXPECT_EQ(table.back().Name, "ServerHTTPLogSessions");
  std::set<std::string_view> names;
  // insert gives false in second for a name already present, so a duplicate is reported by name
  // even when the table size is right.
  for (const FieldInfo& field : table) EXPECT_TRUE(names.insert(field.Name).second) << field.Name;
  EXPECT_EQ(FindField("PTZSettings")->Type, FieldType::OptionalBytes);
  EXPECT_EQ(FindField("MapLastClear")->Type, FieldType::Date);
  EXPECT_EQ(FindField("ArchiveWhen")->Type, FieldType::Integer);
  EXPECT_EQ(FindField("nothing"), nullptr);
}

// Every stored field has a record of its own type in the current version.
TEST(SettingsFields, RecordTableCoversEveryFieldWithItsType) {
  std::set<std::string_view> written;
  for (const ProfileRecord& record : ProfileRecords()) {
    if (record.Field.empty()) continue;
    const FieldInfo* field = FindField(record.Field);
    ASSERT_NE(field, nullptr) << record.Field;
    // The name lookup comes first, so records of older versions must name a known field too. They
    // stay out of the set, which lets a field have one record per version without counting as a
    // duplicate.
    if (!record.HeldBy(kProfileVersion)) continue;
    EXPECT_TRUE(written.insert(record.Field).second) << record.Field;
    const bool typeAgrees = [&] {
      switch (record.Type) {
        case RecordType::Boolean: return field->Type == FieldType::Boolean;
        case RecordType::Integer: return field->Type == FieldType::Integer;
        case RecordType::Long: return field->Type == FieldType::Long;
        case RecordType::Single: return field->Type == FieldType::Single;
        // A date has no record type of its own and is stored as a Double.
        case RecordType::Double: return field->Type == FieldType::Double || field->Type == FieldType::Date;
        case RecordType::Text: return field->Type == FieldType::String;
        case RecordType::Bytes: return field->Type == FieldType::OptionalBytes;
        case RecordType::Presets: return field->Type == FieldType::Presets;
        case RecordType::Masks: return field->Type == FieldType::MaskList;
        default: return false;
      }
    }();
    EXPECT_TRUE(typeAgrees) << record.Field;
  }
  // CurrentProfile is the one field without a record.
  EXPECT_EQ(written.size(), kSettingsFieldCount - 1);
  EXPECT_FALSE(written.contains("CurrentProfile"));
}

TEST(SettingsFields, ZeroUntilReadThenTheTableDefaults) {
  Settings settings;
  EXPECT_EQ(settings.DetectionMode, 0);
  EXPECT_EQ(settings.ScheduleFinishProfile, "");
  EXPECT_FALSE(settings.PTZSettings.has_value());

  settings.CurrentProfile = "Kept";
  ApplyDefaults(settings, {.MainWindowHeight = 4200, .NewGUID = "{G}", .Now = 46000.5, .ProgramFolder = "/p/"});
  EXPECT_EQ(settings.CurrentProfile, "Kept");
  EXPECT_EQ(settings.WinMonitorY, 4200);
  EXPECT_EQ(settings.WinMotionY, 4200);
  EXPECT_EQ(settings.WinMotionX, 5430);
  EXPECT_EQ(settings.MainGUID, "{G}");
  EXPECT_EQ(settings.MapLastClear, 46000.5);
  EXPECT_EQ(settings.WebcamCaptureFile, "/p/webcam.jpg");
  EXPECT_EQ(settings.EmailMessageBody, "Motion was detected.\r\n\r\nVorlane");
  EXPECT_FLOAT_EQ(settings.DetectionCloudFilterLevel, 0.8F);
  // Times of day are fractions of a day, so 86399 seconds of 86400 is 23:59:59.
  EXPECT_DOUBLE_EQ(settings.FTPSchedEnd * 86400.0, 86399.0);
  EXPECT_EQ(settings.OverlayCrossHairsColour, 0x00FF00);
  EXPECT_EQ(settings.ServerHTTPViewAuthUsername, "vorlane");
  EXPECT_FALSE(settings.PTZSettings.has_value());
}

TEST(SettingsFields, HexEncodeString) {
  EXPECT_EQ(HexEncodeString("abc"), "616263");
  EXPECT_EQ(HexEncodeString(std::string_view("\x05\xff", 2)), "05FF");
  EXPECT_EQ(HexEncodeString(""), "");
}

}  // namespace
}  // namespace vorlane
