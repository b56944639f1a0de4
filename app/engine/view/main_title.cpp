/*
 * Builds the version text, the window and tray texts and the button states from plain values,
 * without keeping any state between calls. ComposeTitle picks one state text for the caption and
 * the tip and puts the same product and profile lead before both.
 */
#include "app/engine/view/main_title.h"

namespace vorlane {

std::string BuildText(int32_t revision) {
  if (revision < 100) return std::to_string(revision);
  return std::to_string(revision / 100) + "." + std::to_string(revision % 100);
}

std::string VersionLine(const std::string& product, int32_t major, int32_t minor, int32_t revision) {
  return product + " " + std::to_string(major) + "." + std::to_string(minor) + " build " + BuildText(revision);
}

namespace {

// Zero takes the plural too: "0 Emails", "1 Email", "2 Emails".
std::string Plural(int32_t count) { return count == 1 ? "" : "s"; }

}  // namespace

TitleTexts ComposeTitle(const TitleInputs& in) {
  std::string lead = in.productName + " - Profile: " + in.profile + " - ";
  std::string caption;
  std::string tip;
  // The order of the tests sets the priority: being stopped hides a pending delayed start, and a
  // pending start hides the detection mode.
  if (!in.monitoring) {
    caption = tip = "Stopped";
  } else if (in.delayedStartSeconds) {
    caption = tip = "Starting in " + std::to_string(*in.delayedStartSeconds) + " second(s)";
  } else if (in.detectionMode == 0) {
    caption = tip = "Watching";
  } else if (in.detectionMode == 1) {
    caption = tip = "Watching: Last snapshot " + in.lastSnapshotText;
  } else {
    // Both prefixes are completed by "otion": a count of 2 gives "2 Motions", or "2 Non motions"
    // when inverted.
    std::string motion = std::to_string(in.motionCount) + " " + (in.invertMotion ? "Non m" : "M") + "otion" +
                         Plural(in.motionCount);
    // With the console enabled the link state takes the place of the email and upload counts, and
    // the tip leaves out the motion count.
    if (in.consoleEnabled) {
      std::string linked = in.consoleLinked ? "" : "Not ";
      caption = "Monitoring: " + linked + "Connected " + motion;
      tip = "Monitoring: " + linked + "Connected";
    } else {
      caption = "Monitoring: " + motion + " " + std::to_string(in.emailCount) + " Email" + Plural(in.emailCount) +
                " " + std::to_string(in.uploadCount) + " Upload" + Plural(in.uploadCount);
      tip = "Monitoring";
    }
  }
  return {lead + caption, lead + tip, in.productName + " - " + in.profile};
}

ButtonStates ComposeButtons(const ButtonInputs& in) {
  // Playback is open in mode 1 whatever the other inputs are, while mode 2 also needs saved images
  // and no console.
  bool motionMode = in.detectionMode == 2;
  return {
      .monitor = in.deviceConnected,
      .alerts = !in.consoleEnabled,
      .playback = in.detectionMode == 1 || (motionMode && in.saveImages && !in.consoleEnabled),
      .audioAndMotionMap = motionMode,
      .masks = motionMode,
      .snapshot = motionMode && in.saveImages,
  };
}

}  // namespace vorlane
