// libFuzzer target: the device settings record. The first byte chooses how the rest is read: as
// the record text itself, or as record bytes put into a text of 4096 digits (so the layout checks
// see records that pass the digit checks). Whatever decodes must encode to a text that decodes to
// the same state.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "wdm/device_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string text;
  if (data[0] & 1) {
    text.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  } else {
    static constexpr char kDigits[] = "0123456789abcdef";
    text.assign(vorlane::kDeviceRecordDigits, '0');
    for (size_t i = 1; i < size && 2 * i < text.size(); ++i) {
      text[2 * (i - 1)] = kDigits[data[i] >> 4];
      text[2 * (i - 1) + 1] = kDigits[data[i] & 15];
    }
  }
  std::string why;
  const auto state = vorlane::DecodeDeviceRecord(text, why);
  if (!state) {
    if (why.empty()) std::abort();
    return 0;
  }
  const auto again = vorlane::DecodeDeviceRecord(vorlane::EncodeDeviceRecord(*state), why);
  if (!again || !(*again == *state)) std::abort();
  return 0;
}
