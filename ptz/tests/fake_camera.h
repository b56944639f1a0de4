// The driver tests' camera on 127.0.0.1 (testpeers' FakeCamera) and their table of calls.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/propertyset.h"
#include "ptz/ptz_driver_base.h"
#include "ptz/ptz_drivers.h"
#include "testpeers/fake_ptz_camera.h"

namespace vorlane::ptz::testing {

using testpeers::HttpScript;

using testpeers::Extras;
using testpeers::FakeCamera;
using testpeers::Ok;
using testpeers::OptionsFor;

inline HttpScript Status(const std::string& statusLine, const std::string& body = "") {
  return HttpScript::Reply(statusLine, {}, body);
}

// The fake camera answers every request, so a driver waits for its reply; the time-outs are only
// a safety net that no load on the machine reaches. A camera that never answers is given up on
// sooner.
inline constexpr HttpTimeouts kAnsweringCamera{std::chrono::seconds(20), std::chrono::seconds(20)};
inline constexpr HttpTimeouts kSilentCamera{std::chrono::milliseconds(2000), std::chrono::milliseconds(300)};

// A driver by ProgID.
inline std::unique_ptr<PTZDevice> MakeDriver(const std::string& progId, HttpTimeouts timeouts = kAnsweringCamera) {
  auto device = CreatePTZDevice(progId);
  dynamic_cast<PTZDriverBase&>(*device).UseTimeouts(timeouts);
  return device;
}

using Call = std::function<bool(PTZDevice&, const Bytes& options)>;

inline Call Connect() {
  return [](PTZDevice& d, const Bytes& o) { return d.Connect(o); };
}
inline Call MoveTo(float pan, float tilt) {
  return [=](PTZDevice& d, const Bytes&) { return d.MoveTo(pan, tilt); };
}
inline Call Move(int direction, float angle = 5) {
  return [=](PTZDevice& d, const Bytes&) { return d.Move(static_cast<Directions>(direction), angle); };
}
inline Call MoveBoth(float pan, float tilt) {
  return [=](PTZDevice& d, const Bytes&) { return d.MoveBoth(pan, tilt); };
}
inline Call ZoomCall(int level) {
  return [=](PTZDevice& d, const Bytes&) { return d.Zoom(static_cast<Zooms>(level)); };
}
inline Call IrisCall(int level) {
  return [=](PTZDevice& d, const Bytes&) { return d.Iris(static_cast<Iris>(level)); };
}
inline Call FocusCall(int level) {
  return [=](PTZDevice& d, const Bytes&) { return d.Focus(static_cast<Focus>(level)); };
}
inline Call Goto(int slot) {
  return [=](PTZDevice& d, const Bytes&) { return d.PresetGoto(slot); };
}
inline Call Save(int slot) {
  return [=](PTZDevice& d, const Bytes&) { return d.PresetSave(slot); };
}

// One call, with the scripts to play before it.
struct Step {
  std::vector<std::pair<std::string, HttpScript>> play;
  Call call;
  bool result;
};

struct DriverCase {
  std::string name;
  std::string progId;
  Extras extras;
  std::vector<Step> steps;
  std::vector<std::string> requests;
  float pan;
  float tilt;
  int32_t capabilities;
};

inline void RunCase(const DriverCase& c) {
  SCOPED_TRACE(c.name);
  FakeCamera camera;
  auto device = MakeDriver(c.progId);
  const Bytes options = OptionsFor(camera.Address(), c.extras);
  for (size_t i = 0; i < c.steps.size(); ++i) {
    for (const auto& [path, script] : c.steps[i].play) camera.Play(path, script);
    EXPECT_EQ(c.steps[i].call(*device, options), c.steps[i].result) << "step " << i;
  }
  EXPECT_EQ(camera.Seen(), c.requests);
  EXPECT_NEAR(device->Pan(), c.pan, 1e-3);
  EXPECT_NEAR(device->Tilt(), c.tilt, 1e-3);
  EXPECT_EQ(device->Capabilities(), c.capabilities);
}

}  // namespace vorlane::ptz::testing
