/*
 * Writes frames to an AVI file and moves on to a new file when the current one is full. WriteFrame
 * hands over the shared JPEG if it matches what the writer would produce, and otherwise lets the
 * writer encode the frame. On a size-limit result WriteBMPFromPtr has ContinueInNewFile close the
 * file and reopen with the remembered format, then writes the same frame again, once.
 */
#include "app/devices/avi_file_recorder.h"

#include <new>

#include "app/common/daily_log.h"
#include "app/engine/recording/video_names.h"
#include "app/engine/stills/frame_jpeg.h"
#include "app/settings/settings.h"
#include "avi/avi_results.h"
#include "imaging/dib_section.h"
#include "platform/core/errors.h"
#include "platform/files/files.h"
#include "platform/time/oledate.h"

namespace vorlane {

AVIFileRecorder::AVIFileRecorder(const Settings& settings, const Clock& clock)
    : settings_(settings), clock_(clock), writer_([](const std::string& line) { WriteLog(line); }) {}

int32_t AVIFileRecorder::InitialiseAVI(const std::string& outputFilename, int16_t xRes, int16_t yRes,
                                       int16_t framesPerSecond, int16_t flags) {
  // Remembered for ContinueInNewFile, which needs the folder, rate and flags for the next file.
  path_ = outputFilename;
  framesPerSecond_ = framesPerSecond;
  flags_ = flags;
  return writer_.InitialiseAVI(outputFilename, xRes, yRes, framesPerSecond, flags);
}

int32_t AVIFileRecorder::WriteBMPFromPtr(const DIBSection& frame) {
  int16_t result = WriteFrame(frame);
  // A frame too large for any file is refused without starting empty files.
  if (result == avi_result::kSizeLimit && writer_.FrameCount() > 0 && ContinueInNewFile()) result = WriteFrame(frame);
  return result;
}

int16_t AVIFileRecorder::WriteFrame(const DIBSection& frame) {
  const std::optional<int32_t> quality = writer_.MjpgQuality();
  // The shared JPEG belongs to the attached frame, so the frame is matched by address. A match
  // also means that AttachFrame has run and jpeg_ is set.
  if (quality && *quality == settings_.MainSaveQuality && &frame == currentFrame_ &&
      frame.Width() == writer_.Width() && frame.Height() == writer_.Height()) {
    try {
      const Bytes& jpeg = jpeg_->Get(frame, settings_.MainSaveQuality);
      return writer_.WriteEncodedJPG(jpeg, frame.Width(), frame.Height());
    } catch (const ComError&) {
      // Encoded below, where a failure is the writer's own.
    } catch (const std::bad_alloc&) {
    }
  }
  return writer_.WriteBMPFromPtr(frame);
}

bool AVIFileRecorder::ContinueInNewFile() {
  // The size is read while the file is still open, because the next file must be opened with the
  // same one.
  const int16_t width = static_cast<int16_t>(writer_.Width());
  const int16_t height = static_cast<int16_t>(writer_.Height());
  writer_.CloseAVI();
  const auto second = std::chrono::floor<std::chrono::seconds>(clock_.Now());
  const std::string next =
      NextFreeVideoPath(ParentFolder(path_), TimeTToOle(std::chrono::system_clock::to_time_t(second)));
  // Logged before InitialiseAVI, which overwrites path_ with the new name.
  WriteLog("Time-span video " + path_ + " is full: continuing in " + next);
  // Zero means opened. On failure the old file is already closed, and the caller returns the
  // size-limit result.
  if (InitialiseAVI(next, width, height, framesPerSecond_, flags_) == 0) return true;
  WriteLog("Time-span video " + next + " not opened: " + writer_.LastError());
  return false;
}

}  // namespace vorlane
