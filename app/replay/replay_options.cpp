/*
 * Turns the command line of the replay tool into checked options, a request for help, or one error
 * text. A single pass reads each option and takes its value through helpers that record the first
 * failure, which ends the loop; rules that span several options are checked after it.
 */
#include "app/replay/replay_options.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace vorlane {

const char* const kReplayUsage =
    "usage: vorlane-replay --work DIR [--mode webcam|timelapse|motion]\n"
    "                      (--frames DIR | --synthetic moving-box|still)\n"
    "                      (--ticks N | --seconds S) [--delay MS] [--interval S]\n"
    "Runs the monitoring engine on a folder of JPEG files or a made-up scene and prints a line per\n"
    "tick, then the stills and index records left in DIR/Stills.\n"
    "  --work DIR      working folder: stills go to DIR/Stills, the web camera file is DIR/webcam.jpg\n"
    "  --mode          what each frame does (default motion)\n"
    "  --frames DIR    the folder's .jpg and .jpeg files by name, again from the first after the last\n"
    "  --synthetic     a noisy scene, with or without a moving box\n"
    "  --ticks N       stop after N ticks of the detection timer\n"
    "  --seconds S     stop after S seconds\n"
    "  --delay MS      detection delay between frames (default 200)\n"
    "  --interval S    time-lapse interval (default 60)\n";

namespace {

// The whole text must be used up, so "12x" fails, as do an empty text, a leading space and a plus
// sign. An overflowing number is an error too.
template <class Number>
bool ParseNumber(const std::string& text, Number& value) {
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && at == end;
}

// Keeps a reference to the arguments, so they must outlive the parser.
class Parser {
 public:
  explicit Parser(const std::vector<std::string>& args) : args_(args) {}

  ParsedReplayOptions Parse() {
    ReplayOptions o;
    bool sourceGiven = false;
    // Value also advances next_, so each turn consumes an option together with its value.
    for (next_ = 0; next_ < args_.size() && error_.empty();) {
      const std::string option = args_[next_++];
      // Help wins over missing options, but not over an error in an earlier argument, which has
      // already ended the loop.
      if (option == "--help" || option == "-h") return {std::nullopt, "", true};
      if (option == "--work") {
        o.workFolder = Value(option);
      } else if (option == "--mode") {
        const std::string mode = Value(option);
        if (mode == "webcam") o.mode = ReplayMode::Webcam;
        else if (mode == "timelapse") o.mode = ReplayMode::Timelapse;
        else if (mode == "motion") o.mode = ReplayMode::Motion;
        else Fail("--mode takes webcam, timelapse or motion, not \"" + mode + "\"");
      } else if (option == "--frames" || option == "--synthetic") {
        // Giving the same option twice fails as well. The branch still runs on, but a later
        // failure cannot replace this message.
        if (sourceGiven) Fail("give one of --frames and --synthetic");
        sourceGiven = true;
        const std::string value = Value(option);
        if (option == "--frames") o.framesFolder = value;
        else if (value == "moving-box") o.synthetic = SyntheticKind::MovingBox;
        else if (value == "still") o.synthetic = SyntheticKind::Still;
        else Fail("--synthetic takes moving-box or still, not \"" + value + "\"");
      } else if (option == "--ticks") {
        o.ticks = Whole<int64_t>(option, 1, std::numeric_limits<int32_t>::max());
      } else if (option == "--seconds") {
        o.seconds = Seconds(option);
      } else if (option == "--delay") {
        // Zero is allowed, and the top is one hour.
        o.delayMilliseconds = Whole<int32_t>(option, 0, 3'600'000);
      } else if (option == "--interval") {
        // Up to seven days, 604800 seconds.
        o.intervalSeconds = Whole<int32_t>(option, 0, 7 * 86'400);
      } else {
        Fail("unknown option \"" + option + "\"");
      }
    }
    if (error_.empty() && o.workFolder.empty()) Fail("--work DIR is required");
    if (error_.empty() && !sourceGiven) Fail("give --frames DIR or --synthetic moving-box|still");
    // The two are equal when both limits are given or neither is; exactly one must be.
    if (error_.empty() && o.ticks.has_value() == o.seconds.has_value()) Fail("give one of --ticks N and --seconds S");
    if (!error_.empty()) return {std::nullopt, error_, false};
    return {o, "", false};
  }

 private:
  std::string Value(const std::string& option) {
    // An empty argument counts as missing. The text is not checked for looking like an option: in
    // "--work --ticks" the folder becomes "--ticks".
    if (next_ >= args_.size() || args_[next_].empty()) {
      Fail(option + " needs a value");
      return "";
    }
    return args_[next_++];
  }

  template <class Number>
  Number Whole(const std::string& option, Number low, Number high) {
    const std::string text = Value(option);
    Number value{};
    // If Value has already failed, the empty text is not parsed. A result outside the range is
    // still returned, but Parse discards all options once an error is set.
    if (error_.empty() && (!ParseNumber(text, value) || value < low || value > high))
      Fail(option + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
           ", not \"" + text + "\"");
    return value;
  }

  double Seconds(const std::string& option) {
    const std::string text = Value(option);
    double value = 0;
    // from_chars accepts "inf" and "nan" for a double. A NaN would pass both comparisons, so
    // isfinite has to reject it.
    if (error_.empty() && (!ParseNumber(text, value) || !std::isfinite(value) || value <= 0 || value > 86'400))
      Fail(option + " takes a number of seconds above 0 and up to 86400, not \"" + text + "\"");
    return value;
  }

  void Fail(std::string text) {
    // The first failure is kept, as later ones may only follow from it.
    if (error_.empty()) error_ = std::move(text);
  }

  const std::vector<std::string>& args_;
  size_t next_ = 0;
  std::string error_;
};

}  // namespace

ParsedReplayOptions ParseReplayOptions(const std::vector<std::string>& args) { return Parser(args).Parse(); }

}  // namespace vorlane
