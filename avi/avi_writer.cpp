/*
 * Writes pictures as the frames of one AVI file at a time. InitialiseAVI finishes the previous
 * file, settles on an encoder and opens the new file. Bitmaps and decoded JPEGs then meet in
 * WriteFrame, which fits them to the file's size and encodes them, while WriteEncodedJPG goes
 * straight to AppendChunk. FinishFile ends the file and drops the encoder and buffers. Failures go
 * through Fail, which keeps the text for lastError_ beside the returned number.
 */
#include "avi/avi_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "avi/avi_results.h"
#include "avi/compressor_options_text.h"
#include "avi/encoder_registry.h"
#include "avi/mjpg_encoder.h"
#include "imaging/intel_jpeg_library.h"
#include "platform/core/errors.h"
#include "platform/files/files.h"
#include "platform/files/unique_fd.h"

namespace vorlane {
namespace {

using namespace avi_result;

// The codec asked for when a text cannot be read.
constexpr uint32_t kFallbackQuality = 7500;

// A text from a settings file, made safe for one log line.
std::string Printable(std::string_view text) {
  // Line breaks, other control characters and bytes outside ASCII become '?', so the text cannot
  // split the log line.
  std::string out;
  for (char c : text) out += (c >= 0x20 && c < 0x7F) ? c : '?';
  return out;
}

std::string UnreadableOptionsLine(const std::string& text, const std::string& why) {
  return "AVI compressor options \"" + Printable(std::string_view(text).substr(0, 40)) + "\" cannot be read (" + why +
         ")";
}

// The view borrows the section's pixels, so it must not be used after the section is cleared or
// created anew.
FrameView ViewOf(const DIBSection& section) {
  return {section.Bits(), section.Width(), section.Height(), section.BytesPerScanLine(), &section};
}

// kMissing also stands for a file that is empty, cannot be opened or is not a regular one.
enum class FileRead { kRead, kMissing, kTooLarge };

// Reads a regular file of 1 byte to `limit` bytes into `bytes`.
FileRead ReadBoundedFile(const std::string& path, int64_t limit, Bytes& bytes) {
  // Non-blocking, so opening a FIFO does not wait for a writer; the check for a regular file then
  // turns it away.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat info {};
  if (!fd.Valid() || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return FileRead::kMissing;
  // Tested before the buffer is sized, so the limit also bounds the memory taken.
  if (info.st_size > limit) return FileRead::kTooLarge;
  bytes.resize(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pread(fd.Get(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);  // a file cut short while read keeps what was there
  return bytes.empty() ? FileRead::kMissing : FileRead::kRead;
}

}  // namespace

AVIWriter::AVIWriter(LogSink log, AviWriterUi* ui) : log_(std::move(log)), ui_(ui), openFile_(OpenAviFile) {}

AVIWriter::~AVIWriter() { FinishFile(); }

int16_t AVIWriter::Fail(int16_t result, const char* text) {
  lastError_ = text;
  return result;
}

int16_t AVIWriter::Succeed() {
  lastError_ = kNoErrorText;
  return kNoError;
}

void AVIWriter::Log(const std::string& line) const {
  if (log_) log_(line);
}

// Drops a line equal to the last one logged here, so starting file after file with the same bad
// setting logs it once. ChooseEncoder clears the memory when a codec works.
void AVIWriter::LogFallback(const std::string& line) {
  if (line == fallbackLogged_) return;
  fallbackLogged_ = line;
  Log(line);
}

// Does nothing without an open file, so InitialiseAVI, CloseAVI and the destructor can each call
// it unconditionally. lastError_ changes only when finishing fails.
void AVIWriter::FinishFile() {
  if (!file_.IsOpen()) return;
  if (!file_.Finish()) {
    lastError_ = kWriteFailedText;
    Log("AVI file could not be finished");
  }
  encoder_.reset();
  decoded_.ClearUp();
  resized_.ClearUp();
  jpegFile_ = Bytes();
}

// Takes the settings from the stored text, lets the user change them when flags is 0, then creates
// the encoder, with Motion JPEG as the fallback. A cancelled or absent dialog gives null with the
// error number in `result`.
std::unique_ptr<VideoEncoder> AVIWriter::ChooseEncoder(int16_t flags, int16_t& result) {
  CompressorSettings settings;
  bool unreadable = false;
  if (compressorOptions_.empty()) {
    settings = {"DIB ", 5, 75, 0, {}};
  } else {
    std::string why;
    if (auto parsed = CompressorOptionsText::Parse(compressorOptions_, &why)) {
      settings = std::move(*parsed);
    } else {
      LogFallback(UnreadableOptionsLine(compressorOptions_, why) + ": writing Motion JPEG");
      // Keeps the success of the fallback codec from clearing fallbackLogged_ below; otherwise the
      // same unreadable text would be logged again for every file.
      unreadable = true;
      settings = {"MJPG", 0, kFallbackQuality, 0, {}};
    }
  }

  if (flags == 0) {
    // The text's bytes per second are not used for a file, so the data rate is 0.
    CompressorChoice choice{true, settings.fourCC, settings.keyFrameInterval, 0, settings.quality, settings.state};
    // The dialog works on a copy, so cancelling leaves frameRate_ as it was.
    int16_t rate = frameRate_;
    if (ui_ == nullptr || !ui_->ChooseCodec(choice, rate)) {
      result = Fail(kNoCompressionOptions, kNoCompressionOptionsText);
      return nullptr;
    }
    frameRate_ = rate;
    settings.fourCC = choice.fourCC;
    settings.quality = choice.quality;
    settings.state = std::move(choice.state);
  }

  if (auto encoder = CreateEncoder(settings.fourCC, settings.quality)) {
    if (!unreadable) fallbackLogged_.clear();  // the codec works: a later fallback is news again
    return encoder;
  }
  // Only the codec is replaced; the quality asked for is kept.
  LogFallback("AVI codec \"" + Printable(settings.fourCC) + "\" is not available: writing Motion JPEG");
  return CreateEncoder("MJPG", settings.quality);
}

int16_t AVIWriter::InitialiseAVI(const std::string& OutputFilename, int16_t XRes, int16_t YRes,
                                 int16_t FramesPerSecond, int16_t Flags) {
  // Comes before the checks, so even a refused call ends the file that was open.
  FinishFile();
  if (FramesPerSecond < 1) return Fail(kStreamFailed, kStreamFailedText);
  if (XRes < 1 || YRes < 1 || XRes > kMaxSide || YRes > kMaxSide || int64_t{XRes} * YRes > kMaxImagePixels) {
    return Fail(kFormatRefused, kFormatRefusedText);
  }

  int16_t result = kNoError;
  // The codec is settled before the file is opened, because opening empties an existing file: a
  // cancelled dialog must not cost the user the old one.
  std::unique_ptr<VideoEncoder> encoder = ChooseEncoder(Flags, result);
  if (!encoder) return result;

  std::unique_ptr<AviSink> sink = openFile_(OutputFilename);
  if (!sink) return Fail(kOpenFailed, kOpenFailedText);
  if (!file_.Open(std::move(sink), encoder->Format(XRes, YRes, static_cast<uint32_t>(FramesPerSecond)))) {
    return Fail(kOpenFailed, kOpenFailedText);
  }
  // Set only once the file is open, so a failed start leaves no encoder behind.
  encoder_ = std::move(encoder);
  width_ = XRes;
  height_ = YRes;
  return Succeed();
}

// The callers must have checked IsOpen, since encoder_ is used here without a test.
int16_t AVIWriter::WriteFrame(const FrameView& frame) {
  if (!frame.IsValid()) return Fail(kInvalidFrame, kInvalidFrameText);
  FrameView view = frame;
  // A 1280 by 720 frame for a 640 by 480 file goes through resized_, as all frames of the file
  // share the size given at the start.
  if (frame.width != width_ || frame.height != height_) {
    if (!resized_.CreateForOverwrite(width_, height_)) return Fail(kWriteFailed, kWriteFailedText);
    resizer_.Resize(frame, width_, height_, resized_.Bits(), resized_.BytesPerScanLine());
    view = ViewOf(resized_);
  }
  // Encode points this at the encoded bytes; the span owns nothing, so they are appended before
  // the encoder is used again.
  std::span<const uint8_t> chunk;
  if (!encoder_->Encode(view, chunk)) return Fail(kWriteFailed, kWriteFailedText);
  return AppendChunk(chunk);
}

int16_t AVIWriter::AppendChunk(std::span<const uint8_t> chunk) {
  switch (file_.AppendFrame(chunk)) {
    case RiffAviWriter::AppendResult::kWritten:
      return Succeed();
    case RiffAviWriter::AppendResult::kSizeLimit:
      return Fail(kSizeLimit, kSizeLimitText);
    case RiffAviWriter::AppendResult::kWriteFailed:
      break;
  }
  return Fail(kWriteFailed, kWriteFailedText);
}

// Decodes into decoded_, then goes the way of a bitmap, so the picture is encoded anew even for
// Motion JPEG. A decoder error and a lack of memory are both reported as an invalid JPEG instead
// of leaving as exceptions.
int16_t AVIWriter::WriteJpeg(std::span<const uint8_t> jpeg) {
  try {
    if (!LoadJPGFromBytes(decoded_, jpeg)) return Fail(kInvalidJpeg, kInvalidJpegText);
  } catch (const ComError&) {
    return Fail(kInvalidJpeg, kInvalidJpegText);
  } catch (const std::bad_alloc&) {
    return Fail(kInvalidJpeg, kInvalidJpegText);
  }
  return WriteFrame(ViewOf(decoded_));
}

int16_t AVIWriter::WriteJPGFromFile(const std::string& JPGFile) {
  if (!IsOpen()) return Fail(kNotReady, kNotReadyText);
  switch (ReadBoundedFile(JPGFile, kMaxJpegFileSize, jpegFile_)) {
    case FileRead::kMissing:
      return Fail(kJpegFileNotFound, kJpegFileNotFoundText);
    // Too large a file is reported as invalid, not as missing.
    case FileRead::kTooLarge:
      return Fail(kInvalidJpeg, kInvalidJpegText);
    case FileRead::kRead:
      break;
  }
  return WriteJpeg(jpegFile_);
}

int16_t AVIWriter::WriteJPGFromPtr(std::span<const uint8_t> JPG) {
  if (!IsOpen()) return Fail(kNotReady, kNotReadyText);
  // The same number as for a damaged JPEG; only the text tells them apart.
  if (JPG.empty()) return Fail(kInvalidJpeg, kEmptyJpegText);
  if (static_cast<int64_t>(JPG.size()) > kMaxJpegFileSize) return Fail(kInvalidJpeg, kInvalidJpegText);
  return WriteJpeg(JPG);
}

int16_t AVIWriter::WriteBMPFromPtr(const DIBSection& frame) {
  if (!IsOpen()) return Fail(kNotReady, kNotReadyText);
  return WriteFrame(ViewOf(frame));
}

int16_t AVIWriter::WriteBMPFromPtr(std::span<const uint8_t> bits, int32_t stride, int32_t width, int32_t height) {
  if (!IsOpen()) return Fail(kNotReady, kNotReadyText);
  return WriteFrame(FrameView{bits, width, height, stride});
}

std::optional<int32_t> AVIWriter::MjpgQuality() const {
  // The cast gives null for another codec and also when there is no encoder.
  const auto* mjpg = dynamic_cast<const MjpgEncoder*>(encoder_.get());
  if (!IsOpen() || mjpg == nullptr) return std::nullopt;
  return mjpg->Quality();
}

// Appends the JPEG as it is, without decoding or resizing. So the file must be Motion JPEG and the
// stated size must match exactly: a 640 by 480 file refuses 640 by 360. The data itself is only
// checked for being empty.
int16_t AVIWriter::WriteEncodedJPG(std::span<const uint8_t> jpeg, int32_t width, int32_t height) {
  if (!IsOpen()) return Fail(kNotReady, kNotReadyText);
  if (!MjpgQuality() || width != width_ || height != height_ || jpeg.empty()) {
    return Fail(kInvalidFrame, kInvalidFrameText);
  }
  return AppendChunk(jpeg);
}

void AVIWriter::CloseAVI() { FinishFile(); }

// Fills the dialog from the stored options and writes the choice back as text. The options and
// frame rate change only after the user accepts; an unreadable text is logged and the dialog
// starts from the default choice.
int16_t AVIWriter::ChooseCompression() {
  CompressorChoice choice;
  if (!compressorOptions_.empty()) {
    std::string why;
    if (auto settings = CompressorOptionsText::Parse(compressorOptions_, &why)) {
      // The dialog counts in units of 1024 bytes and the division drops the rest: 1500 is shown as
      // 1 and stored again as 1024.
      choice = {true, settings->fourCC, settings->keyFrameInterval, settings->bytesPerSecond / 1024,
                settings->quality, std::move(settings->state)};
    } else {
      Log(UnreadableOptionsLine(compressorOptions_, why));
    }
  }

  int16_t rate = frameRate_;
  DebugTrace("Displaying compressiong dialog\n");
  const bool chosen = ui_ != nullptr && ui_->ChooseCodec(choice, rate);
  DebugTrace("Returned from compression dialog\n");
  if (!chosen) return Fail(kNoCompressionOptions, kUserCancelledText);

  DebugTrace("Configuring structure");
  DebugTrace("Finalizing structure");
  DebugTrace("Allocating compressor options string\n");
  DebugTrace("Filling in string parameters\n");
  DebugTrace("Finalizing buffer\n");
  if (!choice.state.empty()) {
    DebugTrace("(Kinevo) State Size: " + std::to_string(choice.state.size()));
    DebugTrace("Compiling compressor options string\n");
  }
  // Multiplied in 64 bits and then capped: 4194304 times 1024 is one more than 32 bits hold, so
  // 4294967295 is stored.
  const uint64_t bytesPerSecond = uint64_t{choice.dataRate} * 1024;
  CompressorSettings settings{choice.fourCC, choice.keyFrameInterval, choice.quality,
                              static_cast<uint32_t>(std::min<uint64_t>(bytesPerSecond, UINT32_MAX)),
                              std::move(choice.state)};
  // Makes the code exactly four characters: "DIB" gets a trailing space, and a longer one is cut.
  settings.fourCC.resize(4, ' ');
  DebugTrace("Casting to CString\n");
  compressorOptions_ = CompressorOptionsText::Format(settings);
  frameRate_ = rate;
  DebugTrace("Freeing buffers and data space\n");
  if (!settings.state.empty()) DebugTrace("Freeing compression data from dialog\n");
  DebugTrace("Finished\n");
  return kNoError;
}

void AVIWriter::AboutBox() {
  if (ui_ != nullptr) ui_->AboutBox();
}

}  // namespace vorlane
