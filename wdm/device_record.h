// The device settings record: what a V4L2 device is set to, kept by the capture control as 4096
// hexadecimal digits (2048 bytes, two digits a byte, high four bits first, upper case).
//
// Layout, integers little-endian:
//   0  "V4L2"                         8  input            u32
//   4  version (1)          u8       12  standard id      u64
//   5  parts present        u8       20  tuner            u32
//      (1 input, 2 standard,         24  frequency        u32
//       4 frequency, 8 format)       28  fourcc, width, height, field, rate numerator and
//   6  control count        u16          denominator      6 x u32
//                                    52  controls: count x (id u32, value s32)
// Every byte after the controls is 0. A record of Vorlane for Windows starts with a tag byte 0 to
// 5 and is no record of this layout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

inline constexpr size_t kDeviceRecordBytes = 2048;
inline constexpr size_t kDeviceRecordDigits = 2 * kDeviceRecordBytes;
inline constexpr size_t kDeviceRecordMaxControls = (kDeviceRecordBytes - 52) / 8;

struct DeviceControlValue {
  uint32_t id = 0;
  int32_t value = 0;
  bool operator==(const DeviceControlValue&) const = default;
};

struct DeviceFormat {
  uint32_t fourcc = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t field = 0;
  uint32_t rateNumerator = 0;    // frames per second = numerator / denominator
  uint32_t rateDenominator = 0;
  bool operator==(const DeviceFormat&) const = default;
};

struct DeviceState {
  std::optional<uint32_t> input;
  std::optional<uint64_t> standard;
  std::optional<uint32_t> tuner;  // with frequency
  uint32_t frequency = 0;
  std::optional<DeviceFormat> format;
  // At most kDeviceRecordMaxControls; further ones are not stored.
  std::vector<DeviceControlValue> controls;
  bool operator==(const DeviceState&) const = default;
};

// The 4096 upper-case digits of the state.
std::string EncodeDeviceRecord(const DeviceState& state);

// The state of a record text; none, with the reason in `why`, for a text that is not exactly 4096
// hexadecimal digits (either case), a record of another layout or version, or a damaged record.
std::optional<DeviceState> DecodeDeviceRecord(std::string_view text, std::string& why);

}  // namespace vorlane
