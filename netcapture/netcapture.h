// The network camera readers' registration with the object factory.
#pragma once

#include <string>

namespace vorlane::netcapture {

inline constexpr const char* kProgIdMJpg = "Pictorin.MJpg";
inline constexpr const char* kProgIdAMJpg = "Pictorin.AMJpg";
inline constexpr const char* kProgIdJpg = "Pictorin.Jpg";
inline constexpr const char* kProgIdElmo4 = "Pictorin.Elmo4";

struct NetCaptureSettings {
  // User name and password of an Elmo camera given by "Address" without "Username" or
  // "Password", or by a URL without a user name. The program passes the per-user value
  // "ElmoDefaultLogin".
  std::string elmoDefaultLogin = "teal";
};

// Registers the four readers as ImageCap (netcapture/image_cap.h) under their ProgIDs, each made
// with these settings. Calling it again replaces the registrations.
void RegisterNetCapture(const NetCaptureSettings& settings = {});

}  // namespace vorlane::netcapture
