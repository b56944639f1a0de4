// The Elmo camera protocol: commands on the TCP control connection and the video datagrams.
// Pure functions over bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/data/bytes.h"

namespace vorlane::netcapture {

inline constexpr uint16_t kElmoDefaultPort = 3491;
// Receive buffer of one datagram; longer datagrams are dropped.
inline constexpr size_t kElmoDatagramBuffer = 102400;
// Header before the image in a video datagram.
inline constexpr size_t kElmoPacketHeader = 24;
inline constexpr uint8_t kElmoAccepted = 0xE0;

// FF 02 23, then user name and password, each its first 16 bytes padded with zero bytes.
Bytes ElmoLoginCommand(std::string_view userName, std::string_view password);
// FF D0 07 01, the UDP port little-endian, 01.
Bytes ElmoStartCommand(uint16_t udpPort);

// The image of a video datagram: marker AB 3F 71 DE BB, byte 6 payload type 4, and at least one
// image byte after the 24-byte header. Nothing for any other datagram.
std::optional<std::span<const uint8_t>> ParseElmoPacket(std::span<const uint8_t> datagram);

}  // namespace vorlane::netcapture
