// How the AVI writer reaches the user: the codec chooser and the About box. The host passes an
// implementation (the Qt dialog); without one the chooser cannot run.
#pragma once

#include <cstdint>
#include <string>

#include "platform/data/bytes.h"

namespace vorlane {

// The record the chooser works on.
struct CompressorChoice {
  bool valid = false;  // holds a choice; the other fields mean nothing otherwise
  std::string fourCC;
  uint32_t keyFrameInterval = 0;
  uint32_t dataRate = 0;  // kilobytes per second
  uint32_t quality = 0;   // 1 to 10000
  Bytes state;            // the codec's own settings
};

class AviWriterUi {
 public:
  virtual ~AviWriterUi() = default;
  // Shows the chooser preset from `choice` and `frameRate`. On OK: true, `choice` holds the chosen
  // codec, its quality and state (key-frame interval and data rate 0), and `frameRate` the chosen
  // rate (1 to 30). On cancel: false, and `frameRate` is unchanged.
  virtual bool ChooseCodec(CompressorChoice& choice, int16_t& frameRate) = 0;
  // Shows the writer's About box modally.
  virtual void AboutBox() = 0;
};

}  // namespace vorlane
