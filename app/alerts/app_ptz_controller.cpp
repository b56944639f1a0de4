/*
 * Keeps one camera driver in step with the settings and passes camera requests on to it.
 * CheckController starts or stops the driver; StartController remembers the driver id and options
 * it connected with, so an unchanged camera is not connected again. Relative moves are first
 * corrected for the flip setting. Requests reach the driver with its exceptions swallowed, and a
 * move ends by setting the settle period on the attached engine. The tour runs through NextPreset,
 * which uses GotoPreset and sets the timer for the following step.
 */
#include "app/alerts/app_ptz_controller.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>

#include "app/common/daily_log.h"
#include "app/engine/seams/capture_source.h"
#include "app/engine/seams/monitoring_engine.h"
#include "app/settings/settings.h"
#include "platform/time/clock.h"
#include "platform/time/date_text.h"
#include "platform/core/errors.h"
#include "platform/time/oledate.h"
#include "platform/text/text_compare.h"
#include "ptz/ptz_drivers.h"
#include "tools/protocol_log.h"

namespace vorlane {
namespace {

constexpr int32_t kUp = 1;
constexpr int32_t kDown = 2;
constexpr int32_t kLeft = 4;
constexpr int32_t kRight = 8;
// The shortest tour step: a delay of 0 seconds would make the tour timer a busy loop.
constexpr std::chrono::milliseconds kShortestTourStep{1000};

// Exchanges the two bits when exactly one of them is set.
int32_t SwapBits(int32_t value, int32_t a, int32_t b) {
  // Both bits are read before either is cleared. Value 5 (up and left) with left and right
  // exchanged becomes 9 (up and right).
  const bool hasA = (value & a) != 0;
  const bool hasB = (value & b) != 0;
  value &= ~(a | b);
  if (hasA) value |= b;
  if (hasB) value |= a;
  return value;
}

// Flip 1 mirrors left and right, 2 turns up and down, 3 does both; other values change nothing.
bool MirrorsLeftRight(int32_t flip) { return flip == 1 || flip == 3; }
bool FlipsUpDown(int32_t flip) { return flip == 2 || flip == 3; }

// Folds ASCII letters only, so the result does not depend on the locale.
std::string LowerProgId(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return text;
}

}  // namespace

std::string PTZLogNumber(double value) {
  // The shortest text that reads back as the same double fits well within 64 characters.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

AppPTZController::AppPTZController(Settings& settings, DeviceFactory factory)
    : settings_(settings), factory_(std::move(factory)) {
  // Calling an empty std::function would throw, so the default factory takes its place.
  if (!factory_) factory_ = [](std::string_view progId) { return ptz::CreatePTZDevice(progId); };
}

AppPTZController::~AppPTZController() {
  try {
    StopController();
  } catch (...) {
    // The program ends; a camera that fails to let go changes nothing.
  }
}

void AppPTZController::AttachEngine(MonitoringEngine& engine, const CaptureSource& capture) {
  engine_ = &engine;
  capture_ = &capture;
}

void AppPTZController::WritePTZLog(const std::string& text) const {
  if (!DebugLogging) return;
  AppendProtocolLog(ProtocolLogPath("PTZ.log"), GeneralDateText(OleNow(SystemClock::Instance())) + "\t" + text + "\r\n");
}

void AppPTZController::SettlePeriod() {
  if (engine_ == nullptr) return;
  // The cast below goes to 16 bits: a delay of 40000 is held at 32767 instead of turning negative.
  // The new value replaces any frames still left to skip.
  const int32_t frames = std::clamp<int32_t>(settings_.PTZSettleDelay, std::numeric_limits<int16_t>::min(),
                                             std::numeric_limits<int16_t>::max());
  engine_->State().FramesToSkip = static_cast<int16_t>(frames);
}

template <typename Call>
void AppPTZController::IgnoringDriverErrors(Call call) {
  // Only exceptions derived from std::exception are swallowed. Calls wrapped one by one are
  // independent: a later one still runs after an earlier one failed.
  try {
    call();
  } catch (const std::exception&) {
    // A camera that fails a request leaves the controller as it was.
  }
}

void AppPTZController::CheckController() {
  if (settings_.PTZEnabled) {
    StartController();
  } else {
    StopController();
  }
  if (refreshWindow_) refreshWindow_();
  // The timer follows the roaming switch even without a camera; NextPreset then returns at once.
  if (engine_ != nullptr) engine_->RoamingTimer().SetEnabled(settings_.PTZRoaming);
}

bool AppPTZController::StartController() {
  const std::string progId = settings_.PTZDriver;
  const Bytes options = settings_.PTZSettings.value_or(Bytes{});
  // The id is compared without regard to case, the options byte for byte. When both match the kept
  // pair, there is no reconnect and no new move home.
  if (LowerProgId(progId) == LowerProgId(keptProgId_) && options == keptOptions_) return true;
  if (Connected()) {
    IgnoringDriverErrors([&] { driver_->Disconnect(); });
    // The old camera is gone: keeping its pair would answer a later return to it as connected.
    keptProgId_.clear();
    keptOptions_.clear();
  }
  WriteLog("PTZ Controller connecting");
  bool connected = false;
  try {
    driver_ = factory_(progId);
    // A factory that returns null counts as a failed connection, just like one that throws.
    connected = driver_ != nullptr && driver_->Connect(options);
  } catch (const std::exception&) {
    connected = false;
  }
  if (!connected) {
    WritePTZLog("Failed connection to " + progId);
    WriteLog("PTZ Controller failed to connect");
    StopController();
    return false;
  }
  WritePTZLog("Connected to " + progId);
  WriteLog("PTZ Controller connected");
  keptProgId_ = progId;
  keptOptions_ = options;
  Home();
  return true;
}

void AppPTZController::StopController() {
  if (!Connected()) return;
  WritePTZLog("Disconnecting from " + settings_.PTZDriver);
  IgnoringDriverErrors([&] { driver_->Disconnect(); });
  driver_.reset();
  WritePTZLog("Disconnected");
  keptProgId_.clear();
  keptOptions_.clear();
  WriteLog("PTZ Controller disconnected");
}

bool AppPTZController::Connected() const {
  if (!driver_) return false;
  // A driver that throws when asked counts as not connected.
  try {
    return driver_->Connected();
  } catch (const std::exception&) {
    return false;
  }
}

int32_t AppPTZController::Capabilities() const { return driver_ ? driver_->Capabilities() : 0; }

float AppPTZController::Pan() const { return driver_ ? driver_->Pan() : 0; }

float AppPTZController::Tilt() const { return driver_ ? driver_->Tilt() : 0; }

void AppPTZController::Home() {
  if (!driver_) return;
  const double pan = settings_.PTZHomePan;
  const double tilt = settings_.PTZHomeTilt;
  const std::string place = "(" + PTZLogNumber(pan) + ", " + PTZLogNumber(tilt) + ")";
  int32_t slotCount = 0;
  // slotCount stays 0 when the driver throws, which selects the software path.
  IgnoringDriverErrors([&] { slotCount = driver_->PresetCount(); });
  if (slotCount > 0) {
    WritePTZLog("Moving to hardware home " + place);
    // The two calls are guarded separately, so SetPanTilt still gets the configured angles when
    // PresetGoto fails.
    IgnoringDriverErrors([&] { driver_->PresetGoto(0); });
    IgnoringDriverErrors([&] { driver_->SetPanTilt(static_cast<float>(pan), static_cast<float>(tilt)); });
  } else {
    WritePTZLog("Moving to software home " + place);
    IgnoringDriverErrors([&] { driver_->MoveTo(static_cast<float>(pan), static_cast<float>(tilt)); });
    WritePTZLog("Moved");
  }
  SettlePeriod();
}

void AppPTZController::Move(int32_t direction, float angle) {
  if (!driver_) return;
  const int32_t flip = settings_.DeviceFlip;
  // With flip 3, direction 5 (up and left) becomes 9 here and 10 (down and right) on the next
  // line.
  if (MirrorsLeftRight(flip)) direction = SwapBits(direction, kLeft, kRight);
  if (FlipsUpDown(flip)) direction = SwapBits(direction, kUp, kDown);
  WritePTZLog("Moving " + std::to_string(direction) + " " + PTZLogNumber(angle) + " degrees");
  IgnoringDriverErrors([&] { driver_->Move(static_cast<ptz::Directions>(direction), angle); });
  WritePTZLog("Moved");
  SettlePeriod();
}

void AppPTZController::GotoPreset(int32_t index) {
  if (!driver_) return;
  if (index == 0) {
    Home();
    return;
  }
  const PresetList& presets = settings_.PTZPresets;
  // Preset numbers start at 1, so list entry 0 is preset 1. With 3 presets, number 4 raises the
  // subscript error; without a driver no number does, because the method has already returned.
  if (index < 1 || index > static_cast<int32_t>(presets.size())) RaiseError(err::kSubscript);
  const PTZPreset preset = presets[static_cast<size_t>(index - 1)];
  const std::string place = " (" + PTZLogNumber(preset.Pan) + ", " + PTZLogNumber(preset.Tilt) + ")";
  int32_t slotCount = 0;
  IgnoringDriverErrors([&] { slotCount = driver_->PresetCount(); });
  // Slot 0 is the one Home uses, so 4 slots serve presets 1 to 3, and preset 4 moves by its stored
  // angles.
  if (index < slotCount) {
    WritePTZLog("Moving to hardware preset " + std::to_string(index) + place);
    IgnoringDriverErrors([&] { driver_->PresetGoto(index); });
    IgnoringDriverErrors([&] { driver_->SetPanTilt(preset.Pan, preset.Tilt); });
  } else {
    WritePTZLog("Moving to software preset " + std::to_string(index) + place);
    IgnoringDriverErrors([&] { driver_->MoveTo(preset.Pan, preset.Tilt); });
  }
  WritePTZLog("Moved");
  SettlePeriod();
}

void AppPTZController::NextPreset() {
  if (!driver_) return;
  const PresetList& presets = settings_.PTZPresets;
  const auto count = static_cast<int32_t>(presets.size());
  if (count == 0) return;
  for (int32_t step = 1; step <= count; ++step) {
    // The search starts after the last position and wraps: with 3 presets and position 3, step 1
    // gives number 1. The last step comes back to the current preset, so a single roaming preset
    // is visited again. If none roams, position and timer stay as they are.
    const int32_t number = (tourPosition_ + step - 1) % count + 1;
    const PTZPreset& preset = presets[static_cast<size_t>(number - 1)];
    if (!preset.RoamingEnabled) continue;
    const auto delay = std::chrono::milliseconds(int64_t{1000} * preset.RoamingDelay);
    GotoPreset(number);
    if (engine_ != nullptr) engine_->RoamingTimer().SetInterval(std::max(delay, kShortestTourStep));
    tourPosition_ = number;
    return;
  }
}

void AppPTZController::SaveRealPreset(int32_t index) {
  if (!driver_) return;
  int32_t slotCount = 0;
  IgnoringDriverErrors([&] { slotCount = driver_->PresetCount(); });
  if (index < 1 || index > slotCount) return;
  WritePTZLog("Saving hardware preset " + std::to_string(index));
  IgnoringDriverErrors([&] { driver_->PresetSave(index - 1); });
}

void AppPTZController::MoveFromCentre(int32_t pan, int32_t tilt) {
  if (!driver_) return;
  const int32_t flip = settings_.DeviceFlip;
  if (MirrorsLeftRight(flip)) pan = -pan;
  if (FlipsUpDown(flip)) tilt = -tilt;
  WritePTZLog("Moving to an offset of " + std::to_string(pan) + ", " + std::to_string(tilt));
  const int32_t width = capture_ != nullptr ? capture_->VideoWidth() : 0;
  const int32_t height = capture_ != nullptr ? capture_->VideoHeight() : 0;
  // Without a video size there is no scale, so the driver is not called; the settle period is
  // still set.
  if (width != 0 && height != 0) {
    // The full width spans 40 and the full height 30 at any video size: at 640 by 480, an offset
    // of 160 and 80 gives 10 and -5.
    const double panAngle = pan / (width / 40.0);
    const double tiltAngle = -tilt / (height / 30.0);
    IgnoringDriverErrors([&] { driver_->MoveBoth(static_cast<float>(panAngle), static_cast<float>(tiltAngle)); });
  }
  WritePTZLog("Moved");
  SettlePeriod();
}

void AppPTZController::Zoom(int32_t zoomLevel) {
  if (!driver_) return;
  // The level goes to the driver unchanged; the flip setting plays no part in zooming.
  IgnoringDriverErrors([&] { driver_->Zoom(static_cast<ptz::Zooms>(zoomLevel)); });
  WritePTZLog("Zoomed " + std::to_string(zoomLevel));
  SettlePeriod();
}

}  // namespace vorlane
