// The error numbers of the network camera readers and their texts.
#pragma once

#include <string>

namespace vorlane::netcapture {

enum VLCapErrors : long {
  VLCapErrorBase = 14100,
  VLCapErrorNotOptional = 14101,
  VLCapErrorDeviceNotFound = 14102,
  VLCapErrorConnectFailed = 14103,
  VLCapErrorDisconnected = 14104,
  VLCapErrorNotConnected = 14105,
  VLCapErrorImageTimeout = 14106,
};

namespace captext {
inline constexpr const char* kInvalidHostname = "Invalid hostname";
inline constexpr const char* kSessionFailed = "Failed to initialise the HTTP session";
inline constexpr const char* kRequestFailed = "Failed to initialise the HTTP request";
inline constexpr const char* kSocketFailed = "Failed to create a socket";
inline constexpr const char* kServerFailed = "Failed to connect to the HTTP server.";
inline constexpr const char* kDeviceFailed = "Failed to connect to device";
inline constexpr const char* kLoginRefused = "Invalid username and password";
inline constexpr const char* kUdpPortFailed = "Failed to open a UDP port";
inline constexpr const char* kStreamStartFailed = "Failed to start the video stream";
inline constexpr const char* kReceiveFailed = "Disconnected while recieving data";
inline constexpr const char* kControlLost = "Control connection disconnected";
inline constexpr const char* kFirstImageMissing = "Failed to receive the first image";
}  // namespace captext

// Throws ComError with the number and the text (14105 has no text of its own: the runtime's).
[[noreturn]] void RaiseCapError(VLCapErrors number, const std::string& text = {});

}  // namespace vorlane::netcapture
