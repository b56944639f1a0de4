// The console file link: the camera and a central console exchange small files named after the
// camera in a shared folder (announcement, frames, triggers, commands, remote settings). The
// folder's files are outside input: they choose no path outside the folder and change what a
// command does only within the settings' checks. Widgets-free; runs on the user-interface thread.
#pragma once

#include <optional>
#include <string>

#include "app/engine/seams/console_link.h"

namespace vorlane {

class Engine;
class MainWindowControl;
class Settings;
class Triggers;
class VideoWindows;

class ConsoleFileLink final : public ConsoleLink {
 public:
  // The ".cli" announcement is one line: the product name, this version text and the camera name,
  // separated by TABs.
  ConsoleFileLink(Settings& settings, Triggers& triggers, VideoWindows& video, std::string version);
  // The engine and the main window, which are made after the link.
  void AttachEngine(Engine& engine) { engine_ = &engine; }
  void AttachMain(MainWindowControl& main) { main_ = &main; }

  void SaveConsoleJpg(bool motion) override;
  void SignalConsoleTrigger() override;
  void ProcessConsoleCommands() override;
  void CheckConsoleLink() override;
  bool ConsoleLinked() const override { return linked_; }
  bool ConsoleOnlyMotion() const override { return onlyMotion_; }
  void SetStoppedMarker(bool stopped) override;

 private:
  // The folder and camera name when the link may use them; a refusal is logged once.
  struct Place {
    std::string folder;
    std::string camera;
    std::string PathOf(const char* extension) const;
    std::optional<std::string> Find(const char* extension) const;
    // Removes the file found ignoring case; false when none was there.
    bool Remove(const char* extension) const;
  };
  std::optional<Place> UsablePlace();
  void WriteMarker(const Place& place, const char* extension);
  void ImportSettings(const Place& place);
  void ApplyZoom(const Place& place);

  Settings& settings_;
  Triggers& triggers_;
  VideoWindows& video_;
  std::string version_;
  Engine* engine_ = nullptr;
  MainWindowControl* main_ = nullptr;
  bool linked_ = false;
  bool onlyMotion_ = false;
  std::string loggedProblem_;
};

}  // namespace vorlane
