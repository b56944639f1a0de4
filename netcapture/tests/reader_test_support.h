// Helpers shared by the reader tests.
#pragma once

#include <atomic>
#include <chrono>
#include <dirent.h>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "netcapture/image_cap.h"
#include "platform/core/errors.h"
#include "platform/net/ipv4.h"
#include "platform/data/propertyset.h"
#include "platform/net/socket.h"

namespace vorlane::netcapture::testing {

// Option data holding the given text values.
inline Bytes Options(std::initializer_list<std::pair<const char*, std::string>> values) {
  PropertySet set;
  for (const auto& [name, value] : values) set.WriteProperty(name, PropertyValue::String(value));
  return set.Contents();
}

inline Bytes UrlOption(const std::string& url) { return Options({{"URL", url}}); }

// The error the call raised, or nothing when it returned.
template <class Call>
std::optional<ComError> Raised(Call&& call) {
  try {
    call();
  } catch (const ComError& error) {
    return error;
  }
  return std::nullopt;
}

// Polls the condition until it holds or a safety limit of 15 s passes.
inline bool Eventually(const std::function<bool()>& condition) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

inline std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A loopback port nothing listens on: listened on for a moment, then released.
inline uint16_t ClosedPort() {
  Socket probe;
  Endpoint local;
  ListenTcp({*ParseIpv4("127.0.0.1"), 0}, 1, probe);
  LocalEndpoint(probe, local);
  return local.port;
}

class CountingEvents : public ImageCapEvents {
 public:
  void PictureReady() override { ++pictures; }
  std::atomic<int> pictures{0};
};

// Open descriptors of this process.
inline int OpenDescriptors() {
  int count = 0;
  if (DIR* folder = opendir("/proc/self/fd")) {
    while (readdir(folder) != nullptr) ++count;
    closedir(folder);
  }
  return count;
}

}  // namespace vorlane::netcapture::testing
