// Reads AVI files back with Debian's ffprobe and ffmpeg, run as argument lists. A missing program
// makes the read fail (the test fails, never skips).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/data/bytes.h"

namespace vorlane::testing {

struct ProgramRun {
  int exitCode = -1;  // -1 when the program could not be started or did not exit normally
  std::string out;
  std::string err;
};

// Runs the program (looked up on PATH) with the arguments; stdin is /dev/null.
ProgramRun RunProgram(const std::vector<std::string>& argv);

struct ReadBack {
  // From `ffprobe -count_frames`.
  std::string codec;
  int width = 0;
  int height = 0;
  std::string frameRate;  // "5/1"
  int64_t readFrames = -1;
  // From `ffmpeg -xerror -i file -f null -` with -progress; the same run also decodes every
  // frame to top-down bgr24, rows of width x 3 bytes.
  int64_t decodedFrames = -1;
  Bytes bgr24;
  // Non-empty when a program failed or printed an error line.
  std::vector<std::string> problems;
};

ReadBack ReadWithFfmpeg(const std::string& path, const std::string& workFolder);

// Peak signal-to-noise ratio of two equally long byte blocks, in dB (infinite when equal).
double Psnr(const Bytes& a, const Bytes& b);

}  // namespace vorlane::testing
