// The files the engine writes from the processed frame: stills in day folders with their index
// records, and single files (web camera file, monitor feed, console frames). Each is the frame's
// shared JPEG with a metadata block inside and the identification trailer behind it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/engine/stills/fifo.h"
#include "app/engine/stills/frame_jpeg.h"
#include "app/engine/stills/still_name.h"
#include "imaging/dib_section.h"
#include "platform/data/bytes.h"
#include "platform/time/clock.h"
#include "platform/time/oledate.h"
#include "platform/data/propertyset.h"

namespace vorlane {

class Settings;

// Extra metadata of a still, in the order written ("Motion" and its flag).
using StillProperties = std::vector<std::pair<std::string, PropertyValue>>;

// How many still names RecentImages keeps.
inline constexpr int32_t kRecentImagesCount = 30;

class StillFiles {
 public:
  // Reads MainGUID, MainSaveQuality and the stills folder of the settings at every call.
  StillFiles(Settings& settings, const DIBSection& currentFrame, FrameJpeg& jpeg, const Clock& clock);

  // The current frame encoded at MainSaveQuality, shared by every consumer of the frame.
  const Bytes& CurrentFrameJpeg();

  // A complete still file: the frame's JPEG with "Version", "ID", "Time" and the extra properties
  // inside, and the trailer (MainGUID and the time as "yyyymmddhhmmss") behind it. An encoder or
  // metadata error is logged with the frame's sizes and raised again.
  Bytes MakeJpegWithMetadata(const StillProperties& extra = {});
  // Writes that still to path, replacing the file through a temporary file and a rename without
  // syncing: these files are live pictures rewritten every tick, and a reader sees a whole picture.
  // False when it cannot be written; errors of the encoding reach the caller.
  bool SaveJpegWithMetadata(const std::string& path, const StillProperties& extra = {});

  // The next relative name "yymmdd/yymmddhhnnssC.jpg" for a still taken at when. Sequence numbers
  // whose file already exists are passed over, so a restart in the same second or a repeated local
  // hour never reuses a name. "" (logged once a second) when the second's 35 names are used up.
  std::string NextImageName(OleDate when);

  // Saves the current frame as a new still with "Motion" set to motion: the file (never replacing
  // one), its day index record, its name in RecentImages, then AddImage. When the still cannot be
  // written nothing of it stays and the failure is logged; encoding errors reach the caller.
  void SaveMotionImage(bool motion);

  // Builds the still of the current frame into out, its capacity kept between stills. An encoder or
  // metadata error is logged with the frame's sizes and raised again.
  void BuildStill(Bytes& out, const StillProperties& extra);
  // Writes the bytes as a new still under the relative name, whole or not at all, never replacing a
  // file. A name taken on disk moves on to the next free name of the same second, leaving the
  // naming of later stills alone. The relative name written, or "" (logged) when none could be.
  std::string WriteStill(const Bytes& bytes, const std::string& name);
  // Records a still written at when (whole seconds): its day index record, its name in
  // RecentImages when toRecentImages, then AddImage.
  void RecordSavedStill(const std::string& name, OleDate when, bool toRecentImages);
  // The stills folder with its separator, "" when none is set.
  std::string StillsFolder() const;

  // The relative names of the last stills saved by SaveMotionImage.
  FIFO& RecentImages() { return recentImages_; }
  const FIFO& RecentImages() const { return recentImages_; }

  // The playback window's notice of a saved still: day number (1970-01-01 is 1), 1000 times the
  // second of the day plus the hundredths, and the still name without its folder.
  std::function<void(int32_t day, int32_t time, const std::string& name)> AddImage;

 private:
  enum class Written { Yes, NameTaken, No };

  void LogEncodeFailure(long number, const std::string& description) const;
  // Writes the bytes as a new file, whole or not at all; a failed write leaves no file.
  static Written WriteNewStill(const Bytes& bytes, const std::string& path, std::string& error);
  void LogSaveFailure(const std::string& text);

  Settings& settings_;
  const DIBSection& currentFrame_;
  FrameJpeg& jpeg_;
  const Clock& clock_;
  FIFO recentImages_{kRecentImagesCount};
  StillSequence sequence_;
  std::string exhaustedStamp_;  // the second whose 35 names were used up, already logged
  bool saveFailureLogged_ = false;
  Bytes still_;
};

}  // namespace vorlane
