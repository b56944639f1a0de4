// The engine's AVI seam: the AVI writer object the engine records time spans with. Widgets-free.
#pragma once

#include <cstdint>
#include <string>

namespace vorlane {

class DIBSection;

class TimespanRecorder {
 public:
  virtual ~TimespanRecorder() = default;
  virtual void SetCompressorOptions(const std::string& options) = 0;
  // 0 on success, else an error number with LastError.
  virtual int32_t InitialiseAVI(const std::string& outputFilename, int16_t xRes, int16_t yRes,
                                int16_t framesPerSecond, int16_t flags) = 0;
  // Appends one frame, brought to the file's size; 0 when written, 9 while no file is open.
  virtual int32_t WriteBMPFromPtr(const DIBSection& frame) = 0;
  virtual void CloseAVI() = 0;
  virtual std::string LastError() const = 0;
};

}  // namespace vorlane
