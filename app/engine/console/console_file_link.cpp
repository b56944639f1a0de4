/*
 * Exchanges requests and answers with a console through small files in one shared folder, each
 * named by the camera name plus an extension. CheckConsoleLink has to find the console's ".all"
 * file and set linked_ before commands, frames or triggers go through. The operations ask
 * UsablePlace for the folder anew, so a changed setting or a vanished folder takes effect at the
 * next call. A command is a file whose presence is the request, and it is removed once handled.
 * engine_ and main_ stay null until attached, so they are tested before use.
 */
#include "app/engine/console/console_file_link.h"

#include "app/common/daily_log.h"
#include "app/common/error_report.h"
#include "app/engine/console/console_folder.h"
#include "app/engine/console/console_zoom.h"
#include "app/engine/detection/triggers.h"
#include "app/engine/engine.h"
#include "app/engine/seams/main_window_control.h"
#include "app/engine/seams/video_windows.h"
#include "app/settings/branding.h"
#include "app/settings/remote_settings.h"
#include "app/settings/settings.h"
#include "platform/files/bounded_read.h"
#include "platform/files/files.h"

namespace vorlane {
namespace {

// A zoom command is four short numbers.
constexpr size_t kZoomFileMaxBytes = 4096;

}  // namespace

// The exact spelling, for files this side writes. Lookups go through Find, because the console may
// spell the same name in another case.
std::string ConsoleFileLink::Place::PathOf(const char* extension) const {
  return JoinPath(folder, camera + extension);
}

std::optional<std::string> ConsoleFileLink::Place::Find(const char* extension) const {
  return FindConsoleFile(folder, camera + extension);
}

bool ConsoleFileLink::Place::Remove(const char* extension) const {
  const std::optional<std::string> path = Find(extension);
  if (!path) return false;
  RemoveFile(*path);
  return true;
}

ConsoleFileLink::ConsoleFileLink(Settings& settings, Triggers& triggers, VideoWindows& video, std::string version)
    : settings_(settings), triggers_(triggers), video_(video), version_(std::move(version)) {}

std::optional<ConsoleFileLink::Place> ConsoleFileLink::UsablePlace() {
  const Settings& s = settings_;
  const std::string problem = ConsoleFolderProblem(s.ConnectConsoleAddress, s.ConnectCameraName);
  if (problem.empty()) {
    // Forgetting the problem lets the same one be logged again if it returns after a usable spell.
    loggedProblem_.clear();
    return Place{s.ConnectConsoleAddress, s.ConnectCameraName};
  }
  // This runs several times in a round, so only a reason that differs from the last one logged is
  // written.
  if (problem != loggedProblem_) {
    WriteLog("Console link down: " + problem);
    loggedProblem_ = problem;
  }
  return std::nullopt;
}

// Empty marker files replace whatever the folder holds under that name, never writing through it.
void ConsoleFileLink::WriteMarker(const Place& place, const char* extension) {
  WriteFileReplacing(place.PathOf(extension), {});
}

void ConsoleFileLink::CheckConsoleLink() {
  const Settings& s = settings_;
  if (!s.ConnectConsoleEnabled) return;
  const std::optional<Place> place = UsablePlace();
  if (!place) {
    linked_ = false;
  } else if (!place->Find(".all")) {
    // The announcement is written again on each call until ".all" appears.
    const std::string line = ProductName() + "\t" + version_ + "\t" + place->camera + "\r\n";
    if (!WriteFileReplacing(place->PathOf(".cli"), Bytes(line.begin(), line.end())))
      WriteLog("Error writing to the Console feeds directory");
    linked_ = false;
  } else if (!linked_) {
    // Reached only on the change from unlinked to linked: the announcement has done its work, and
    // ".stopped" is brought in line with the engine. Without an engine the camera counts as
    // stopped.
    place->Remove(".cli");
    linked_ = true;
    if (engine_ && engine_->State().Monitoring) place->Remove(".stopped");
    else WriteMarker(*place, ".stopped");
  }
  if (main_) main_->UpdateTitle();
}

void ConsoleFileLink::ProcessConsoleCommands() {
  if (!settings_.ConnectRemoteAdmin || !linked_) return;
  const std::optional<Place> place = UsablePlace();
  if (!place) return;
  // Stop is handled before start, so when both files wait the camera ends up monitoring.
  if (place->Find(".stop")) {
    if (engine_) engine_->SetMonitoring(false);
    place->Remove(".stop");
  }
  if (place->Find(".start")) {
    if (engine_) engine_->SetMonitoring(true);
    place->Remove(".start");
  }
  if (place->Find(".getsettings")) {
    // The answer is written before the request is removed, so a console that sees its request gone
    // does not look too early.
    if (!settings_.SaveRemoteSettings(place->PathOf(".settings")))
      WriteLog("Remote settings could not be written to the console folder");
    place->Remove(".getsettings");
  }
  if (place->Find(".setsettings")) ImportSettings(*place);
  if (place->Find(".zoom")) ApplyZoom(*place);
  // Unlike the commands, this file is not removed: it is a state that lasts as long as the console
  // leaves it there. MotionQuiet then holds back most quiet frames, so a plain frame is offered
  // here instead.
  onlyMotion_ = place->Find(".onlymotion").has_value();
  if (onlyMotion_) SaveConsoleJpg(false);
  if (place->Find(".shutdown")) {
    // Removed before the window closes, or the next start would find the command and shut down
    // again.
    place->Remove(".shutdown");
    WriteLog("Console asked to shut down");
    if (main_) main_->CloseWindow();
  }
}

// All or nothing: a refused file is logged by the import and changes nothing; the command and the
// file go either way, so a bad file is not tried again every tick.
void ConsoleFileLink::ImportSettings(const Place& place) {
  const std::string path = place.Find(".settings").value_or(place.PathOf(".settings"));
  // DetectMotion counts FramesToSkip down after an analysis, so the value 1 covers a single frame
  // after the import.
  if (settings_.LoadRemoteSettings(path).imported && engine_) engine_->State().FramesToSkip = 1;
  place.Remove(".setsettings");
  place.Remove(".settings");
}

void ConsoleFileLink::ApplyZoom(const Place& place) {
  Bytes bytes;
  // Stays empty when the file is missing, unreadable, too long or malformed, and all of these end
  // in the same log line.
  std::optional<ConsoleZoom> zoom;
  if (const std::optional<std::string> path = place.Find(".zoom");
      path && ReadRegularFile(*path, kZoomFileMaxBytes, bytes) == BoundedRead::Ok) {
    zoom = ParseConsoleZoom(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  if (!zoom) {
    WriteLog("Console zoom command ignored: it does not hold four whole numbers");
  } else {
    // A negative X or Y leaves the centre alone, so the console can change the zoom by itself.
    // With the level at 3, "1,2,-1,-1" moves nothing and sets level 3 + 2 = 5, while "0,2,-1,-1"
    // sets level 2.
    if (zoom->x >= 0 && zoom->y >= 0) video_.CenterOn(zoom->x, zoom->y);
    video_.SetMotionZoomLevel(zoom->relative != 0 ? video_.MotionZoomLevel() + zoom->zoom : zoom->zoom);
  }
  place.Remove(".zoom");
}

void ConsoleFileLink::SaveConsoleJpg(bool motion) {
  ProcedureTrap trap("SaveConsoleJpg", "Common");
  try {
    if (!linked_ || !engine_) return;
    const std::optional<Place> place = UsablePlace();
    if (!place) return;
    // The two kinds use separate files, so an untaken plain frame does not hold up a motion frame.
    const char* extension = motion ? ".motion" : ".feed";
    // A frame the console has not taken yet stays; this one is skipped.
    if (place->Find(extension)) return;
    trap.Step(10);
    engine_->Context().Stills.SaveJpegWithMetadata(place->PathOf(extension),
                                                   {{"Motion", PropertyValue::Boolean(motion)}});
  } catch (...) {
    trap.Report();
  }
}

void ConsoleFileLink::SignalConsoleTrigger() {
  if (!linked_) return;
  if (!triggers_.ConsoleTrigger.CheckTrigger()) return;
  if (const std::optional<Place> place = UsablePlace()) WriteMarker(*place, ".trigger");
}

// Does not ask for linked_, so the marker follows the engine even before the console has answered.
void ConsoleFileLink::SetStoppedMarker(bool stopped) {
  const std::optional<Place> place = UsablePlace();
  if (!place) return;
  if (stopped) WriteMarker(*place, ".stopped");
  else place->Remove(".stopped");
}

}  // namespace vorlane
