// The replay harness's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorlane {

enum class ReplayMode { Webcam = 0, Timelapse = 1, Motion = 2 };
enum class SyntheticKind { MovingBox, Still };

struct ReplayOptions {
  std::string workFolder;
  ReplayMode mode = ReplayMode::Motion;
  std::string framesFolder;  // empty: the synthetic scene
  SyntheticKind synthetic = SyntheticKind::MovingBox;
  std::optional<int64_t> ticks;
  std::optional<double> seconds;
  std::optional<int32_t> delayMilliseconds;  // none: the setting's default
  std::optional<int32_t> intervalSeconds;    // none: the setting's default
};

struct ParsedReplayOptions {
  std::optional<ReplayOptions> options;  // none with an error, or for --help
  std::string error;
  bool help = false;
};

// args without the program name.
ParsedReplayOptions ParseReplayOptions(const std::vector<std::string>& args);

extern const char* const kReplayUsage;

}  // namespace vorlane
