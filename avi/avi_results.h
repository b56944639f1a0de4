// Result numbers of the AVI writer's methods and the LastError texts that go with them.
#pragma once

#include <cstdint>

namespace vorlane::avi_result {

inline constexpr int16_t kNoError = 0;
// 1 to 4 and 12 belonged to a JPEG library loaded by name; they stay reserved.
inline constexpr int16_t kOpenFailed = 5;
inline constexpr int16_t kStreamFailed = 6;
inline constexpr int16_t kNoCompressionOptions = 7;
// 8 and 13 belonged to a compressed stream of the platform; they stay reserved.
inline constexpr int16_t kNotReady = 9;
inline constexpr int16_t kInvalidJpeg = 10;
inline constexpr int16_t kJpegFileNotFound = 11;
inline constexpr int16_t kFormatRefused = 16;
inline constexpr int16_t kWriteFailed = 17;
inline constexpr int16_t kSizeLimit = 18;
inline constexpr int16_t kInvalidFrame = 19;

inline constexpr const char* kNoErrorText = "No Error";
inline constexpr const char* kOpenFailedText = "Failed to open AVI File for writing";
inline constexpr const char* kStreamFailedText = "Failed to create AVI video stream";
inline constexpr const char* kNoCompressionOptionsText = "Failed to acquire suitable compression options";
inline constexpr const char* kUserCancelledText = "User cancelled compressor selection";
inline constexpr const char* kNotReadyText = "AVI File not ready for writing";
inline constexpr const char* kEmptyJpegText = "Specified JPEG Image is not valid";
inline constexpr const char* kInvalidJpegText = "The image data specified is not a valid JPEG image";
inline constexpr const char* kJpegFileNotFoundText = "Specified JPEG File could not be found";
inline constexpr const char* kFormatRefusedText =
    "The Codec refused to save images at the specified resolution/format. Please try a different resolution, "
    "or a different codec.";
inline constexpr const char* kWriteFailedText = "Failed to write frame to AVI file";
inline constexpr const char* kSizeLimitText = "AVI file size limit reached";
inline constexpr const char* kInvalidFrameText = "The frame data specified is not a valid image";

}  // namespace vorlane::avi_result
