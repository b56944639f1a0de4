/*
 * Builds stills from the current frame's JPEG plus metadata and a signature, and saves them under
 * names made from the second and a suffix. For a motion still the path is build, reserve a name,
 * write, then record it in the day index, the recent images and the AddImage callback. A name is
 * reserved by looking, but only the write itself settles whether it was free, so the name saved
 * can differ from the one reserved. Saving failures are logged once until a still succeeds.
 * Building reuses one member buffer, so two saves must not run at the same time.
 */
#include "app/engine/stills/still_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "app/engine/stills/day_index.h"
#include "app/engine/stills/still_metadata.h"
#include "app/common/daily_log.h"
#include "app/settings/settings.h"
#include "imaging/digital_signature.h"
#include "imaging/intel_jpeg_library.h"
#include "platform/core/errors.h"
#include "platform/files/fd_io.h"
#include "platform/files/files.h"
#include "platform/files/unique_fd.h"

namespace vorlane {
namespace {

constexpr mode_t kStillMode = 0644;

// "yyyymmddhhmmss", the trailer's saving time.
std::string TrailerTime(OleDate when) {
  const DateFields f = OleToFields(when);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", f.year, f.month, f.day, f.hour, f.minute, f.second);
  return text;
}

// Looks at the entry itself and does not follow links, so a symbolic link with no target still
// counts as taken. A path that cannot be examined counts as free, and the write then finds out.
bool PathTaken(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

StillFiles::StillFiles(Settings& settings, const DIBSection& currentFrame, FrameJpeg& jpeg, const Clock& clock)
    : settings_(settings), currentFrame_(currentFrame), jpeg_(jpeg), clock_(clock) {}

const Bytes& StillFiles::CurrentFrameJpeg() { return jpeg_.Get(currentFrame_, settings_.MainSaveQuality); }

// Builds into a buffer of its own, so the result is independent of the member buffer that the
// saving methods reuse.
Bytes StillFiles::MakeJpegWithMetadata(const StillProperties& extra) {
  Bytes still;
  BuildStill(still, extra);
  return still;
}

bool StillFiles::SaveJpegWithMetadata(const std::string& path, const StillProperties& extra) {
  BuildStill(still_, extra);
  return WriteFileReplacing(path, still_, kStillMode);
}

// Fills the buffer in a set order: JPEG, metadata, signature. An encoder error or lack of memory
// is logged with the frame's sizes and passed on, so callers get either a whole still or an
// exception.
void StillFiles::BuildStill(Bytes& out, const StillProperties& extra) {
  try {
    const Bytes& jpeg = CurrentFrameJpeg();
    PropertySet bag;
    bag.WriteProperty("Version", PropertyValue::String(StillVersionText()));
    bag.WriteProperty("ID", PropertyValue::String(settings_.MainGUID));
    bag.WriteProperty("Time", PropertyValue::Date(OleNow(clock_)));
    for (const auto& [name, value] : extra) bag.WriteProperty(name, value);
    // The encoding is shared with the frame's other users, so metadata and signature go into a
    // copy.
    out.assign(jpeg.begin(), jpeg.end());
    AddMetaData(out, bag);
    AppendSignature(out, settings_.MainGUID + TrailerTime(OleNow(clock_)));
  } catch (const ComError& e) {
    LogEncodeFailure(e.number, e.text);
    throw;
  } catch (const std::bad_alloc&) {
    LogEncodeFailure(err::kOutOfMemory, RuntimeErrorText(err::kOutOfMemory));
    throw;
  }
}

void StillFiles::LogEncodeFailure(long number, const std::string& description) const {
  WriteLog("Error " + std::to_string(number) + " (" + description + ") has occured saving a JPG on line 0");
  WriteLog("Bitmap buffer=" + std::to_string(currentFrame_.SizeImage()) +
           ", JPG buffer=" + std::to_string(JpegBufferSize(currentFrame_)) +
           ", Width=" + std::to_string(currentFrame_.Width()) + ", Height=" + std::to_string(currentFrame_.Height()));
}

// Gives the next free name within the second, or an empty text when its sequence is used up, which
// the counter signals with 0. With no folder set there is nothing to check against, and the first
// name is returned.
std::string StillFiles::NextImageName(OleDate when) {
  const std::string stamp = StillStamp(when);
  const std::string folder = StillsFolder();
  for (int sequence = sequence_.Next(stamp); sequence != 0; sequence = sequence_.Next(stamp)) {
    std::string name = RelativeStillName(when, sequence);
    if (folder.empty() || !PathTaken(folder + name)) return name;
  }
  // Remembering the second limits this message to one for that second, however many stills are
  // refused in it.
  if (stamp != exhaustedStamp_) {
    exhaustedStamp_ = stamp;
    WriteLog("Still not saved: " + std::to_string(kMaxStillsPerSecond) + " stills in second " + stamp);
  }
  return {};
}

void StillFiles::SaveMotionImage(bool motion) {
  // The time is cut to the whole second once and then used for both the name and the index record,
  // so the two agree even if the clock moves on while the still is built.
  const auto second = std::chrono::floor<std::chrono::seconds>(clock_.Now());
  const OleDate when = TimeTToOle(std::chrono::system_clock::to_time_t(second));
  BuildStill(still_, {{"Motion", PropertyValue::Boolean(motion)}});

  if (StillsFolder().empty()) {
    LogSaveFailure("Still not saved: no stills folder is set");
    return;
  }
  const std::string reserved = NextImageName(when);
  if (reserved.empty()) return;  // the second's names are used up (logged)
  // Only the name that was really written is recorded; an empty one means the failure has been
  // dealt with in WriteStill.
  const std::string name = WriteStill(still_, reserved);
  if (!name.empty()) RecordSavedStill(name, when, true);
}

// Tries the given name first and then the following suffixes of the same second, returning the
// name used or an empty text. Just one outcome, a taken name, leads to another try; any other
// failure ends the search, since a new suffix would not cure it.
std::string StillFiles::WriteStill(const Bytes& bytes, const std::string& name) {
  const std::string folder = StillsFolder();
  if (folder.empty()) {
    LogSaveFailure("Still not saved: no stills folder is set");
    return {};
  }
  if (name.size() < 5) return {};
  // The suffix is the one character before ".jpg": in a name of 20 characters it is at index 15.
  const size_t suffixAt = name.size() - 5;  // "…C.jpg"
  std::string candidate = name;
  for (int sequence = SuffixValue(name[suffixAt]); sequence <= kMaxStillsPerSecond; ++sequence) {
    candidate[suffixAt] = SuffixCharacter(sequence);
    const std::string path = folder + candidate;
    // This text stands if the folder cannot be made; otherwise WriteNewStill replaces it when it
    // fails.
    std::string error = "cannot make its folder";
    const Written written = MakePath(ParentFolder(path)) ? WriteNewStill(bytes, path, error) : Written::No;
    if (written == Written::Yes) {
      // A success arms the failure log again, so the next failure is reported.
      saveFailureLogged_ = false;
      return candidate;
    }
    if (written == Written::No) {
      LogSaveFailure("Still not saved: " + path + ": " + error);
      return {};
    }
  }
  LogSaveFailure("Still not saved: " + folder + name + ": every name of its second is taken");
  return {};
}

void StillFiles::RecordSavedStill(const std::string& name, OleDate when, bool toRecentImages) {
  std::string error;
  // The suffix is taken from the saved name, which may be a later one than was reserved.
  const IndexRecord record = StillRecord(when, SuffixValue(name[name.size() - 5]));
  // A failed index record is only logged: the still is on disk and is announced all the same.
  if (!AppendDayIndexRecord(ParentFolder(StillsFolder() + name), record, error))
    WriteLog("Index record not written for " + name + ": " + error);
  if (toRecentImages) recentImages_.Add(name);
  if (AddImage) {
    const auto now = clock_.Now();
    const auto hundredths =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - std::chrono::floor<std::chrono::seconds>(now))
            .count() /
        10;
    const DateFields f = OleToFields(when);
    const int32_t time = 1000 * (f.hour * 3600 + f.minute * 60 + f.second) + static_cast<int32_t>(hundredths);
    AddImage(static_cast<int32_t>(DayNumber(when)), time, FileNameOf(name));
  }
}

StillFiles::Written StillFiles::WriteNewStill(const Bytes& bytes, const std::string& path, std::string& error) {
  // Written into an unnamed file of the day folder and linked under its name once whole, so a
  // program killed while writing leaves no still cut short. A file system without unnamed files
  // gets the still written under its name.
  UniqueFd unnamed(::open(ParentFolder(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kStillMode));
  if (unnamed.Valid()) {
    if (!WriteAll(unnamed.Get(), bytes.data(), bytes.size())) {
      error = std::strerror(errno);
      return Written::No;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(unnamed.Get());
    // The unnamed file is reached through its /proc entry, which is a symbolic link, hence the
    // follow flag. Linking never replaces an existing file, so a name taken since it was looked up
    // is reported and not overwritten.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return Written::Yes;
    if (errno == EEXIST) return Written::NameTaken;
    if (errno != ENOENT) {  // ENOENT: no /proc to link through
      error = std::strerror(errno);
      return Written::No;
    }
  } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    error = std::strerror(errno);
    return Written::No;
  }
  // O_EXCL gives this path the same rule: creating the file fails if the name exists.
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kStillMode));
  if (!fd.Valid()) {
    if (errno == EEXIST) return Written::NameTaken;
    error = std::strerror(errno);
    return Written::No;
  }
  if (WriteAll(fd.Get(), bytes.data(), bytes.size()) && fd.Close()) return Written::Yes;
  // The reason is saved before the partial file is removed, because unlink may change errno.
  error = std::strerror(errno);
  ::unlink(path.c_str());
  return Written::No;
}

void StillFiles::LogSaveFailure(const std::string& text) {
  if (saveFailureLogged_) return;
  saveFailureLogged_ = true;
  WriteLog(text + " (further failures are not logged until a still is saved)");
}

// Read from the settings at each call, so a changed folder applies from the next use. Callers test
// for an empty result before building a path.
std::string StillFiles::StillsFolder() const { return WithSeparator(settings_.ActiveFolders().StillsFolder); }

}  // namespace vorlane
