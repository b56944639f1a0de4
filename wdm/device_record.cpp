/*
 * Converts a DeviceState to a fixed-size hexadecimal text and back. Encoding fills a zeroed byte
 * record at fixed offsets, notes in a flag byte which optional parts are there, then spells the
 * bytes as digits. Decoding runs the other way and checks length, digits, magic, version and
 * structure before it reads a value, so a refused text yields no partial state. Both directions
 * repeat the same offsets, and a layout change must touch both and the version.
 */
#include "wdm/device_record.h"

#include <algorithm>
#include <array>

namespace vorlane {
namespace {

constexpr std::array<uint8_t, 4> kMagic{'V', '4', 'L', '2'};
constexpr uint8_t kVersion = 1;
constexpr uint8_t kHasInput = 1, kHasStandard = 2, kHasFrequency = 4, kHasFormat = 8;
// Must equal the 52 in kDeviceRecordMaxControls. (2048 - 52) / 8 gives 249 controls, which end at
// byte 2044 and leave four zero bytes.
constexpr size_t kControlsAt = 52;

using Record = std::array<uint8_t, kDeviceRecordBytes>;

// Low byte first: 640 (0x0280) in two bytes becomes 80 02. Nothing checks the range, so at + bytes
// must stay within the record.
void Put(Record& record, size_t at, uint64_t value, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) record[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t Get(const Record& record, size_t at, size_t bytes) {
  uint64_t value = 0;
  // The byte is widened before the shift because the 8-byte standard id needs shifts of up to 56
  // bits.
  for (size_t i = 0; i < bytes; ++i) value |= uint64_t{record[at + i]} << (8 * i);
  return value;
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// An absent part leaves its bytes 0 and its flag clear; the flag is what tells "no input" from
// input 0.
std::string EncodeDeviceRecord(const DeviceState& state) {
  Record record{};
  std::copy(kMagic.begin(), kMagic.end(), record.begin());
  record[4] = kVersion;
  uint8_t parts = 0;
  if (state.input) {
    parts |= kHasInput;
    Put(record, 8, *state.input, 4);
  }
  if (state.standard) {
    parts |= kHasStandard;
    Put(record, 12, *state.standard, 8);
  }
  if (state.tuner) {
    parts |= kHasFrequency;
    Put(record, 20, *state.tuner, 4);
    Put(record, 24, state.frequency, 4);
  }
  if (state.format) {
    parts |= kHasFormat;
    const DeviceFormat& f = *state.format;
    // The order here is the stored order and must match the pointer table in DecodeDeviceRecord.
    const uint32_t values[] = {f.fourcc, f.width, f.height, f.field, f.rateNumerator, f.rateDenominator};
    for (size_t i = 0; i < 6; ++i) Put(record, 28 + 4 * i, values[i], 4);
  }
  record[5] = parts;
  // Controls beyond the limit are dropped, and the stored count is the reduced one, so the decoder
  // accepts the record.
  const size_t count = std::min(state.controls.size(), kDeviceRecordMaxControls);
  Put(record, 6, count, 2);
  for (size_t i = 0; i < count; ++i) {
    Put(record, kControlsAt + 8 * i, state.controls[i].id, 4);
    Put(record, kControlsAt + 8 * i + 4, static_cast<uint32_t>(state.controls[i].value), 4);
  }
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(kDeviceRecordDigits, '0');
  for (size_t i = 0; i < record.size(); ++i) {
    // High four bits first: the leading 'V' (0x56) becomes "56".
    text[2 * i] = kDigits[record[i] >> 4];
    text[2 * i + 1] = kDigits[record[i] & 15];
  }
  return text;
}

// `why` is written on failure and left as it was on success.
std::optional<DeviceState> DecodeDeviceRecord(std::string_view text, std::string& why) {
  if (text.size() != kDeviceRecordDigits) {
    why = "the record has " + std::to_string(text.size()) + " digits, not " + std::to_string(kDeviceRecordDigits);
    return std::nullopt;
  }
  Record record{};
  for (size_t i = 0; i < record.size(); ++i) {
    const int high = DigitValue(text[2 * i]);
    const int low = DigitValue(text[2 * i + 1]);
    if (high < 0 || low < 0) {
      why = "the record holds a character that is no hexadecimal digit";
      return std::nullopt;
    }
    record[i] = static_cast<uint8_t>(high << 4 | low);
  }
  if (!std::equal(kMagic.begin(), kMagic.end(), record.begin())) {
    why = record[0] <= 5 ? "the record was written by Vorlane for Windows" : "the record is of an unknown kind";
    return std::nullopt;
  }
  if (record[4] != kVersion) {
    why = "the record has the unknown version " + std::to_string(record[4]);
    return std::nullopt;
  }
  const uint8_t parts = record[5];
  const size_t count = Get(record, 6, 2);
  // The count comes from the text and can be as high as 65535. It has to be tested before the
  // all_of, whose start would otherwise lie past the end of the record.
  if ((parts & ~(kHasInput | kHasStandard | kHasFrequency | kHasFormat)) != 0 || count > kDeviceRecordMaxControls ||
      !std::all_of(record.begin() + kControlsAt + 8 * count, record.end(), [](uint8_t b) { return b == 0; })) {
    why = "the record is damaged";
    return std::nullopt;
  }
  DeviceState state;
  if (parts & kHasInput) state.input = static_cast<uint32_t>(Get(record, 8, 4));
  if (parts & kHasStandard) state.standard = Get(record, 12, 8);
  if (parts & kHasFrequency) {
    state.tuner = static_cast<uint32_t>(Get(record, 20, 4));
    state.frequency = static_cast<uint32_t>(Get(record, 24, 4));
  }
  if (parts & kHasFormat) {
    DeviceFormat f;
    uint32_t* fields[] = {&f.fourcc, &f.width, &f.height, &f.field, &f.rateNumerator, &f.rateDenominator};
    for (size_t i = 0; i < 6; ++i) *fields[i] = static_cast<uint32_t>(Get(record, 28 + 4 * i, 4));
    state.format = f;
  }
  for (size_t i = 0; i < count; ++i) {
    // The value goes through uint32_t so that the stored bits return as the same signed number:
    // FFFFFFFF becomes -1.
    state.controls.push_back({static_cast<uint32_t>(Get(record, kControlsAt + 8 * i, 4)),
                              static_cast<int32_t>(static_cast<uint32_t>(Get(record, kControlsAt + 8 * i + 4, 4)))});
  }
  return state;
}

}  // namespace vorlane
