// The engine's AVI seam over the AVI writer: time-span videos written to files, with the processed
// frame's shared JPEG taken as the chunk when the file is Motion JPEG of the same quality and size.
// A file that reaches the AVI size limit is finished and recording goes on in a new file named by
// the time of the frame that did not fit.
#pragma once

#include <string>

#include "app/engine/seams/timespan_recorder.h"
#include "avi/avi_writer.h"
#include "platform/time/clock.h"

namespace vorlane {

class DIBSection;
class FrameJpeg;
class Settings;

class AVIFileRecorder final : public TimespanRecorder {
 public:
  // Reads MainSaveQuality for each frame; log lines go to the daily log.
  AVIFileRecorder(const Settings& settings, const Clock& clock);

  // The processed frame and its shared JPEG encoding, once the engine is made.
  void AttachFrame(const DIBSection& currentFrame, FrameJpeg& jpeg) {
    currentFrame_ = &currentFrame;
    jpeg_ = &jpeg;
  }

  void SetCompressorOptions(const std::string& options) override { writer_.SetCompressorOptions(options); }
  int32_t InitialiseAVI(const std::string& outputFilename, int16_t xRes, int16_t yRes, int16_t framesPerSecond,
                        int16_t flags) override;
  int32_t WriteBMPFromPtr(const DIBSection& frame) override;
  void CloseAVI() override { writer_.CloseAVI(); }
  std::string LastError() const override { return writer_.LastError(); }

  // The writer, for tests (its size limit).
  AVIWriter& Writer() { return writer_; }

 private:
  int16_t WriteFrame(const DIBSection& frame);
  // Finishes the full file and opens the next one with the same format; true when it opened.
  bool ContinueInNewFile();

  const Settings& settings_;
  const Clock& clock_;
  AVIWriter writer_;
  const DIBSection* currentFrame_ = nullptr;
  FrameJpeg* jpeg_ = nullptr;
  // The open file's request, for the file that follows it at the size limit.
  std::string path_;
  int16_t framesPerSecond_ = 0;
  int16_t flags_ = 0;
};

}  // namespace vorlane
