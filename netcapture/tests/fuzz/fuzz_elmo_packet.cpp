#include <cstdlib>

#include "netcapture/elmo_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> datagram(data, size);
  if (const auto image = vorlane::netcapture::ParseElmoPacket(datagram)) {
    if (image->empty() || image->data() < data || image->data() + image->size() != data + size) abort();
  }
  return 0;
}
