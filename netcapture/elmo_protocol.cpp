#include "netcapture/elmo_protocol.h"

#include <algorithm>

namespace vorlane::netcapture {
namespace {

constexpr size_t kTextField = 16;

void AppendText(Bytes& command, std::string_view text) {
  const auto kept = text.substr(0, kTextField);
  command.insert(command.end(), kept.begin(), kept.end());
  command.insert(command.end(), kTextField - kept.size(), 0);
}

}  // namespace

Bytes ElmoLoginCommand(std::string_view userName, std::string_view password) {
  Bytes command = {0xFF, 0x02, 3 + 2 * kTextField};
  AppendText(command, userName);
  AppendText(command, password);
  return command;
}

Bytes ElmoStartCommand(uint16_t udpPort) {
  return {0xFF, 0xD0, 0x07, 0x01, static_cast<uint8_t>(udpPort & 0xFF), static_cast<uint8_t>(udpPort >> 8), 0x01};
}

std::optional<std::span<const uint8_t>> ParseElmoPacket(std::span<const uint8_t> datagram) {
  static constexpr uint8_t kMarker[] = {0xAB, 0x3F, 0x71, 0xDE, 0xBB};
  static constexpr uint8_t kJpegType = 4;
  if (datagram.size() <= kElmoPacketHeader) return std::nullopt;
  if (!std::equal(std::begin(kMarker), std::end(kMarker), datagram.begin())) return std::nullopt;
  if (datagram[6] != kJpegType) return std::nullopt;
  return datagram.subspan(kElmoPacketHeader);
}

}  // namespace vorlane::netcapture
