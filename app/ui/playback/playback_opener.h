// The program's one playback window: opened by the main window's "&Playback", brought forward
// when open, and handed every still the engine saves while it is loaded.
#pragma once

#include <QPointer>

#include <cstdint>
#include <string>

#include "app/ui/playback/playback_window.h"

namespace vorlane {


class PlaybackOpener {
 public:
  explicit PlaybackOpener(PlaybackWindowServices services) : services_(std::move(services)) {}
  ~PlaybackOpener();
  PlaybackOpener(const PlaybackOpener&) = delete;
  PlaybackOpener& operator=(const PlaybackOpener&) = delete;

  // Opens the window, or brings the open one to the front.
  void Open();
  // The loaded window, or nullptr.
  PlaybackWindow* Window() const { return window_; }
  // A still just saved: day number, milliseconds of the day, bare file name.
  void AddImage(int32_t day, int32_t time, const std::string& name);

 private:
  PlaybackWindowServices services_;
  QPointer<PlaybackWindow> window_;
};

}  // namespace vorlane
