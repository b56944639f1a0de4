// AVIWriter: writes one AVI file with one video stream from JPEG files, JPEG bytes or raw frames,
// with the codec that CompressorOptions names. Every method reports a result number (avi_results.h)
// and leaves its text in LastError. Hosts make one writer per file they write at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "avi/avi_sink.h"
#include "avi/avi_writer_ui.h"
#include "avi/frame_resize.h"
#include "avi/riff_avi_writer.h"
#include "avi/video_encoder.h"
#include "imaging/dib_section.h"
#include "platform/data/bytes.h"

namespace vorlane {

class AVIWriter {
 public:
  // One line for the host's log.
  using LogSink = std::function<void(const std::string& line)>;
  using FileOpener = std::function<std::unique_ptr<AviSink>(const std::string& path)>;

  // Largest frame side, and largest JPEG file read.
  static constexpr int32_t kMaxSide = 16384;
  static constexpr int64_t kMaxJpegFileSize = int64_t{64} * 1024 * 1024;

  explicit AVIWriter(LogSink log = {}, AviWriterUi* ui = nullptr);
  // Finishes a file still open.
  ~AVIWriter();
  AVIWriter(const AVIWriter&) = delete;
  AVIWriter& operator=(const AVIWriter&) = delete;

  // The codec text (compressor_options_text.h); "NONE" at first. Read afresh for every file.
  const std::string& CompressorOptions() const { return compressorOptions_; }
  void SetCompressorOptions(std::string text) { compressorOptions_ = std::move(text); }
  const std::string& LastError() const { return lastError_; }
  void SetLastError(std::string text) { lastError_ = std::move(text); }
  // Frames per second the chooser shows and sets; 5 at first.
  int16_t FrameRate() const { return frameRate_; }
  void SetFrameRate(int16_t rate) { frameRate_ = rate; }

  // Creates the file for frames of XRes x YRes at FramesPerSecond. Flags 0 lets the user choose
  // the codec first; any other value uses CompressorOptions. A file still open is finished first.
  int16_t InitialiseAVI(const std::string& OutputFilename, int16_t XRes, int16_t YRes, int16_t FramesPerSecond,
                        int16_t Flags);
  // Appends a JPEG as the next frame, resized to the frame size when it differs.
  int16_t WriteJPGFromFile(const std::string& JPGFile);
  int16_t WriteJPGFromPtr(std::span<const uint8_t> JPG);
  // Appends a raw frame (24-bit, bottom-up), resized to the frame size when it differs.
  int16_t WriteBMPFromPtr(const DIBSection& frame);
  int16_t WriteBMPFromPtr(std::span<const uint8_t> bits, int32_t stride, int32_t width, int32_t height);
  // The JPEG quality of the open file's frames when its codec is Motion JPEG: a JPEG of that quality
  // and of the file's size from the same encoder can be the chunk as it is (WriteEncodedJPG).
  std::optional<int32_t> MjpgQuality() const;
  // Appends an encoded JPEG of width x height as the next frame without decoding it, in a Motion
  // JPEG file of that size; any other file refuses it (19).
  int16_t WriteEncodedJPG(std::span<const uint8_t> jpeg, int32_t width, int32_t height);
  int32_t Width() const { return width_; }
  // Frames in the open file.
  uint32_t FrameCount() const { return file_.FrameCount(); }
  int32_t Height() const { return height_; }
  // Finishes the file. LastError is left alone unless finishing fails.
  void CloseAVI();
  int16_t DisplayCompressionOptions() { return 0; }
  // Lets the user choose a codec: 0 with CompressorOptions and FrameRate set, or 7.
  int16_t ChooseCompression();
  void AboutBox();

  void SetUi(AviWriterUi* ui) { ui_ = ui; }
  bool IsOpen() const { return file_.IsOpen(); }

  // For tests: where files go, and the file size at which frames are refused.
  void SetFileOpener(FileOpener opener) { openFile_ = std::move(opener); }
  void SetFileSizeLimit(uint64_t bytes) { file_.SetSizeLimit(bytes); }

 private:
  int16_t Fail(int16_t result, const char* text);
  int16_t Succeed();
  void Log(const std::string& line) const;
  // Logs a fallback to Motion JPEG unless it is the one logged last.
  void LogFallback(const std::string& line);
  std::unique_ptr<VideoEncoder> ChooseEncoder(int16_t flags, int16_t& result);
  int16_t ReadJpegFile(const std::string& path);
  int16_t WriteJpeg(std::span<const uint8_t> jpeg);
  int16_t WriteFrame(const FrameView& frame);
  int16_t AppendChunk(std::span<const uint8_t> chunk);
  void FinishFile();

  LogSink log_;
  AviWriterUi* ui_;
  FileOpener openFile_;

  std::string compressorOptions_ = "NONE";
  // The fallback line last logged: the same missing codec is told once, not for every file.
  std::string fallbackLogged_;
  std::string lastError_ = "No Error";
  int16_t frameRate_ = 5;

  RiffAviWriter file_;
  std::unique_ptr<VideoEncoder> encoder_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  DIBSection decoded_;  // the last JPEG
  DIBSection resized_;  // a frame or image brought to the frame size
  NearestResizer resizer_;
  Bytes jpegFile_;
};

}  // namespace vorlane
