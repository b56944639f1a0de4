// The device settings record as text, and the dialog capabilities of a device.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "wdm/device_record.h"
#include "wdm/tests/wdm_test_support.h"

namespace vorlane::testing {
namespace {

// Each optional part is set and one control is negative, so a round trip that loses a part or a
// sign shows up as an inequality.
DeviceState FullState() {
  DeviceState state;
  state.input = 1;
  state.standard = V4L2_STD_PAL_B;
  state.tuner = 0;
  state.frequency = 0x0E10;
  state.format = DeviceFormat{V4L2_PIX_FMT_MJPEG, 320, 240, V4L2_FIELD_NONE, 15, 1};
  state.controls = {{V4L2_CID_BRIGHTNESS, 200}, {V4L2_CID_CONTRAST, -5}};
  return state;
}

TEST(WdmSettingsRecord, TextIs4096UpperCaseDigitsAndReadsBack) {
  const std::string text = EncodeDeviceRecord(FullState());
  // 4096 digits are 2048 bytes, a size that stays the same however few settings the state holds.
  ASSERT_EQ(text.size(), 4096u);
  EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(c) || (c >= 'A' && c <= 'F'); }));
  // "V4L2", version 1, all four parts, two controls; input 1.
  EXPECT_EQ(text.substr(0, 24), "56344C32010F020001000000");
  std::string why;
  EXPECT_EQ(DecodeDeviceRecord(text, why), FullState());
  // Encoding writes upper case, but decoding must also take lower-case digits and give the same
  // state.
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return std::tolower(c); });
  EXPECT_EQ(DecodeDeviceRecord(lower, why), FullState());
}

TEST(WdmSettingsRecord, AnEmptyStateHasOnlyItsHeader) {
  std::string why;
  const std::string text = EncodeDeviceRecord({});
  // After the four kind bytes and version 01, the parts byte is 00 and the control count 0000; the
  // rest must be zero padding.
  EXPECT_EQ(text.substr(0, 16), "56344C3201000000");
  EXPECT_EQ(text.find_first_not_of('0', 16), std::string::npos);
  EXPECT_EQ(DecodeDeviceRecord(text, why), DeviceState{});
}

TEST(WdmSettingsRecord, ForeignAndDamagedRecordsAreRefusedWithAReason) {
  const std::string good = EncodeDeviceRecord(FullState());
  // Overwrites digits in a copy, so good stays intact. Two digits make a byte: offset 8 is the
  // version, 10 the parts byte and 12 the low byte of the control count.
  auto with = [&](size_t at, const std::string& digits) { return std::string(good).replace(at, digits.size(), digits); };
  struct Case {
    std::string text;
    const char* why;
  };
  // The " 5" case catches number parsing that skips a leading space. 1F sets a bit beyond the 0F
  // of a full record, and FA00 reads low byte first as 250, one more than the 249 controls a
  // record can hold.
  const Case cases[] = {
      {"", "the record has 0 digits, not 4096"},
      {good.substr(0, 4094), "the record has 4094 digits, not 4096"},
      {good + "00", "the record has 4098 digits, not 4096"},
      {with(100, "G"), "the record holds a character that is no hexadecimal digit"},
      {with(0, " 5"), "the record holds a character that is no hexadecimal digit"},
      {"03" + std::string(4094, '0'), "the record was written by Vorlane for Windows"},
      {std::string(4096, '0'), "the record was written by Vorlane for Windows"},
      {"FF" + good.substr(2), "the record is of an unknown kind"},
      {with(8, "02"), "the record has the unknown version 2"},
      {with(10, "1F"), "the record is damaged"},       // an unknown part
      {with(12, "FA00"), "the record is damaged"},     // 250 controls
      {with(12, "0100"), "the record is damaged"},     // one control, the second left behind
      {with(4094, "01"), "the record is damaged"},     // a byte after the controls
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    std::string why;
    EXPECT_FALSE(DecodeDeviceRecord(c.text, why));
    EXPECT_EQ(why, c.why);
  }
}

TEST(WdmSettingsRecord, ControlsBeyondTheRecordAreLeftOut) {
  DeviceState state;
  // Each value equals its index, so the last control read back shows where the cut fell: 249 kept
  // means index 248.
  for (uint32_t i = 0; i < 300; ++i) state.controls.push_back({V4L2_CID_BASE + i, static_cast<int32_t>(i)});
  std::string why;
  const auto read = DecodeDeviceRecord(EncodeDeviceRecord(state), why);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->controls.size(), 249u);
  EXPECT_EQ(read->controls.back(), (DeviceControlValue{V4L2_CID_BASE + 248, 248}));
}

class WdmDialogs : public WdmFixture {};

TEST_F(WdmDialogs, CapabilitiesFollowWhatTheDeviceHas) {
  FakeNodeScript plain;
  plain.card = "Plain";
  plain.controls = {};
  FakeNodeScript camera;
  camera.card = "Camera";
  FakeNodeScript twoInputs;
  twoInputs.card = "Two Inputs";
  twoInputs.inputs = {{"Composite"}, {"S-Video"}};
  FakeNodeScript tv;
  tv.card = "TV";
  tv.inputs = {{"Television", V4L2_INPUT_TYPE_TUNER, V4L2_STD_PAL | V4L2_STD_NTSC}, {"Composite"}};
  // No node is named "Nothing", so that case runs with no open device.
  for (const auto& script : {plain, camera, twoInputs, tv}) io_.AddNode(script);
  MakeDevice();
  struct Case {
    const char* name;
    int32_t caps;
  };
  // An open device gets 8 + 16 + 128 = 152; writable controls add 4 (156), a second input 32 (188)
  // and a tuner input 64 (252). Without an open node the answer is a fixed 10.
  const Case cases[] = {{"Nothing", 10}, {"Plain", 152}, {"Camera", 156}, {"Two Inputs", 188}, {"TV", 252}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device_->SelectDevice(c.name);
    int32_t caps = 0;
    device_->GetDeviceDialogCaps(caps);
    EXPECT_EQ(caps, c.caps);
    // The caps call resets the error, so this holds even after the failed selection of "Nothing".
    EXPECT_EQ(device_->LastError(), "Success");
  }
}

}  // namespace
}  // namespace vorlane::testing
