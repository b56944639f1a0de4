// The rules behind the main window's texts and buttons, kept pure so they are tested without a
// window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vorlane {

// The build text of a revision: itself below 100, else revision / 100, ".", and the value of its
// last two digits (1234 -> "12.34", 1205 -> "12.5", 6 -> "6").
std::string BuildText(int32_t revision);
// "Vorlane 1.0 build 6": product, major "." minor, " build ", build text.
std::string VersionLine(const std::string& product, int32_t major, int32_t minor, int32_t revision);

struct TitleInputs {
  std::string productName;
  std::string profile;
  bool monitoring = false;
  std::optional<int64_t> delayedStartSeconds;  // seconds left of a pending delayed start
  int16_t detectionMode = 0;                   // 0 web camera, 1 time-lapse, 2 motion
  std::string lastSnapshotText;                // the last time-lapse still, as general date-time
  bool consoleEnabled = false;
  bool consoleLinked = false;
  bool invertMotion = false;
  int32_t motionCount = 0;
  int32_t emailCount = 0;
  int32_t uploadCount = 0;
};

struct TitleTexts {
  std::string caption;
  std::string trayTip;
  std::string applicationTitle;
};

TitleTexts ComposeTitle(const TitleInputs& in);

struct ButtonInputs {
  bool deviceConnected = false;
  bool consoleEnabled = false;
  int16_t detectionMode = 0;
  bool saveImages = false;
};

struct ButtonStates {
  bool monitor = false;
  bool alerts = false;
  bool playback = false;
  bool audioAndMotionMap = false;  // live window "audio" and "motionmap"
  bool masks = false;              // motion window "masks"
  bool snapshot = false;           // motion window "snapshot"
};

ButtonStates ComposeButtons(const ButtonInputs& in);

}  // namespace vorlane
