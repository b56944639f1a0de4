// vorlane-ptz: lists the camera drivers, or connects one to a camera and runs one command.
//   vorlane-ptz list
//   vorlane-ptz DRIVER ADDRESS connect | moveto P T | move DIRECTION [ANGLE] | zoom in|out
//                              | preset goto|save N
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/core/errors.h"
#include "platform/data/propertyset.h"
#include "platform/text/text_compare.h"
#include "ptz/ptz_drivers.h"
#include "ptz/reply_numbers.h"

using namespace vorlane;
using namespace vorlane::ptz;

namespace {

// Returns the exit status for a wrong command line, so callers can return Usage() directly; driver
// and camera failures end with 1 instead.
int Usage() {
  std::fprintf(stderr,
               "usage: vorlane-ptz list\n"
               "       vorlane-ptz DRIVER ADDRESS connect | moveto P T | move DIRECTION [ANGLE] |\n"
               "                   zoom in|out | preset goto|save N\n"
               "DIRECTION: up down left right upleft upright downleft downright\n");
  return 2;
}

// The drivers' class names, as "list" shows them, joined with ", ".
std::string KnownDrivers() {
  std::string known;
  for (const auto& driver : PTZDrivers()) known += (known.empty() ? "" : ", ") + driver.Class();
  return known;
}

bool IsKnownDriver(const std::string& name) {
  for (const auto& driver : PTZDrivers()) {
    // Letter case is ignored, so vlptz.axis is accepted for VLPTZ.Axis.
    if (EqualsIgnoreCase(driver.Class(), name)) return true;
  }
  return false;
}

// Text without a leading number counts as 0 and anything after the number is dropped, so "10x" is
// 10.
float Number(const std::string& text) { return static_cast<float>(LeadingNumber(text)); }

int Run(const std::vector<std::string>& args) {
  if (args.size() == 1 && args[0] == "list") {
    PTZDrivers drivers;
    for (const auto& driver : drivers) std::printf("%s\t%s\n", driver.Class().c_str(), driver.Name().c_str());
    return 0;
  }
  // A driver, an address and a command are the least a camera run needs; "list", a single word,
  // was handled above.
  if (args.size() < 3) return Usage();
  // Checked before the device is created, so a wrong name is answered with the known ones and not
  // with a creation error.
  if (!IsKnownDriver(args[0])) {
    std::fprintf(stderr, "vorlane-ptz: unknown camera driver '%s'; known: %s\n", args[0].c_str(),
                 KnownDrivers().c_str());
    return 1;
  }
  auto device = CreatePTZDevice(args[0]);
  PropertySet options;
  options.WriteProperty("Address", PropertyValue::String(args[1]));
  const bool connected = device->Connect(options.Contents());
  const std::string& command = args[2];
  // The connect command has nothing more to do, so its result is the connection itself.
  bool result = connected;
  if (!connected) {
    std::fprintf(stderr, "vorlane-ptz: not connected to %s\n", args[1].c_str());
    return 1;
  }
  // Commands are matched only after connecting: a mistyped one still contacts the camera, then
  // ends with the usage text and status 2. Apart from connect, each match includes the argument
  // count, so "moveto 10" without a tilt is a usage error.
  if (command == "connect") {
  } else if (command == "moveto" && args.size() == 5) {
    result = device->MoveTo(Number(args[3]), Number(args[4]));
  } else if (command == "move" && (args.size() == 4 || args.size() == 5)) {
    static const std::map<std::string, Directions> kDirections = {
        {"up", DirectionUp},           {"down", DirectionDown},         {"left", DirectionLeft},
        {"right", DirectionRight},     {"upleft", DirectionUpLeft},     {"upright", DirectionUpRight},
        {"downleft", DirectionDownLeft}, {"downright", DirectionDownRight}};
    const auto direction = kDirections.find(args[3]);
    if (direction == kDirections.end()) return Usage();
    // Without an angle, the size of the step is left to the device.
    result = args.size() == 5 ? device->Move(direction->second, Number(args[4])) : device->Move(direction->second);
  } else if (command == "zoom" && args.size() == 4 && (args[3] == "in" || args[3] == "out")) {
    result = device->Zoom(args[3] == "in" ? ZoomIn : ZoomOut);
  } else if (command == "preset" && args.size() == 5 && (args[3] == "goto" || args[3] == "save")) {
    // Halves go to the even slot, so "2.5" means slot 2, and text without a number means slot 0.
    const int32_t slot = WholeNumber(LeadingNumber(args[4]));
    result = args[3] == "goto" ? device->PresetGoto(slot) : device->PresetSave(slot);
  } else {
    return Usage();
  }
  // Printed after a refused command as well, so pan and tilt show what the driver holds at that
  // moment; the refusal is told by "False" and by status 1.
  std::printf("result %s\ncapabilities %d\npan %g\ntilt %g\n", result ? "True" : "False", device->Capabilities(),
              static_cast<double>(device->Pan()), static_cast<double>(device->Tilt()));
  return result ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // A ComError from creating or driving the device ends here as one line on standard error and
  // status 1.
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const ComError& error) {
    std::fprintf(stderr, "vorlane-ptz: %s (error %ld)\n", error.text.c_str(), error.number);
    return 1;
  }
}
