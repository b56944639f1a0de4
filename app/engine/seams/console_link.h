// The console file link as the engine drives it. Widgets-free.
#pragma once

namespace vorlane {

class ConsoleLink {
 public:
  virtual ~ConsoleLink() = default;
  // Drops the processed frame into the console folder as ".motion" (true) or ".feed" (false).
  virtual void SaveConsoleJpg(bool motion) = 0;
  // Creates ".trigger" when the console trigger fires.
  virtual void SignalConsoleTrigger() = 0;
  virtual void ProcessConsoleCommands() = 0;
  // Announces the camera or detects the console's answer.
  virtual void CheckConsoleLink() = 0;
  // The console has answered.
  virtual bool ConsoleLinked() const = 0;
  // The console wants feed frames only after motion.
  virtual bool ConsoleOnlyMotion() const = 0;
  // Writes the camera's ".stopped" file (stopped) or removes it.
  virtual void SetStoppedMarker(bool stopped) = 0;
};

}  // namespace vorlane
