/*
 * Keeps one table of camera drivers and derives both the visible list and the object registration
 * from it. PTZDrivers copies the identifiers and names, while RegisterPTZ hands the factories to
 * the object registry. CreatePTZDevice registers first and then creates by identifier, so its
 * callers need no set-up call.
 */
#include "ptz/ptz_drivers.h"

#include "platform/core/errors.h"
#include "platform/core/objects.h"
#include "ptz/axis.h"
#include "ptz/elmo.h"
#include "ptz/panasonic.h"
#include "ptz/sony.h"
#include "ptz/toshiba.h"

namespace vorlane::ptz {
namespace {

struct DriverEntry {
  const char* progId;
  const char* name;
  Factory<PTZDevice> create;
};

const std::vector<DriverEntry>& DriverTable() {
  // Built once, on first use. The order here decides the numbers that Item takes.
  static const std::vector<DriverEntry> table = {
      {"VLPTZ.Axis", "Axis cameras", [] { return std::make_unique<Axis>(); }},
      {"VLPTZ.Elmo", "Elmo 200 series cameras", [] { return std::make_unique<Elmo>(); }},
      {"VLPTZ.Elmo4", "Elmo 400 series cameras", [] { return std::make_unique<Elmo4>(); }},
      {"VLPTZ.Panasonic", "Panasonic cameras", [] { return std::make_unique<Panasonic>(); }},
      {"VLPTZ.Sony", "Sony cameras", [] { return std::make_unique<Sony>(); }},
      {"VLPTZ.Toshiba", "Toshiba cameras", [] { return std::make_unique<Toshiba>(); }},
  };
  return table;
}

}  // namespace

PTZDrivers::PTZDrivers() {
  for (const auto& entry : DriverTable()) entries_.emplace_back(entry.progId, entry.name);
}

const PTZDriver& PTZDrivers::Item(int32_t vntIndexKey) const {
  // Indexes count from 1: 1 returns entries_[0]. Testing before the cast keeps 0 from wrapping to
  // a huge index.
  if (vntIndexKey < 1 || vntIndexKey > Count()) RaiseError(err::kSubscript);
  return entries_[static_cast<size_t>(vntIndexKey - 1)];
}

void RegisterPTZ() {
  for (const auto& entry : DriverTable()) Register<PTZDevice>(entry.progId, entry.create);
  Register<PTZDrivers>("VLPTZ.PTZDrivers", [] { return std::make_unique<PTZDrivers>(); });
}

std::unique_ptr<PTZDevice> CreatePTZDevice(std::string_view progId) {
  RegisterPTZ();
  return Create<PTZDevice>(progId);
}

}  // namespace vorlane::ptz
