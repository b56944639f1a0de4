// The list of camera drivers shown on the PTZ settings page, and their creation by ProgID.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ptz/ptz_device.h"

namespace vorlane::ptz {

class PTZDriver {
 public:
  PTZDriver(std::string progId, std::string name) : class_(std::move(progId)), name_(std::move(name)) {}

  // Never set by the library.
  const std::string& Key() const { return key_; }
  void Key(std::string key) { key_ = std::move(key); }
  // The ProgID the setting of the chosen driver stores.
  const std::string& Class() const { return class_; }
  // Shown to the user.
  const std::string& Name() const { return name_; }

 private:
  std::string key_;
  std::string class_;
  std::string name_;
};

class PTZDrivers {
 public:
  PTZDrivers();

  // The entry at a 1-based position; outside 1..Count raises 9.
  const PTZDriver& Item(int32_t vntIndexKey) const;
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }

  // Iteration in list order.
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<PTZDriver> entries_;
};

// Registers the six drivers ("VLPTZ.Axis" ...) as PTZDevice and "VLPTZ.PTZDrivers" with the
// object factory; ProgIDs compare without regard to case.
void RegisterPTZ();

// Creates the driver of a ProgID (case ignored); raises 429 for an unknown one.
std::unique_ptr<PTZDevice> CreatePTZDevice(std::string_view progId);

}  // namespace vorlane::ptz
