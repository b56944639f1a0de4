// The HTTP stream readers: one GET whose body is a stream of JPEG images, read on the reader's
// own worker thread. MJpg reads multipart bodies, AMJpg length-framed ones.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "httpclient/http_transfer.h"
#include "netcapture/frame_handover.h"
#include "netcapture/image_cap.h"
#include "netcapture/reader_options.h"
#include "netcapture/stream_parser.h"
#include "platform/core/errors.h"

namespace vorlane::netcapture {

class HttpStreamReader : public ImageCap {
 public:
  static constexpr const char* kUserAgent = "Quentor Image Capture object";

  ~HttpStreamReader() override;

  // Starts the worker, which sends the request and parses the body, and waits until the first
  // image has arrived (True) or the connection failed (raised: 14102, 14103, 14104, 14106).
  bool connect(const Bytes& OptionData) override;
  bool Connected() override;
  // The newest image not fetched yet, waiting at most the receive time-out for one; the latest
  // image again when none came. 14105 once the stream has stopped.
  Bytes JpgData() override;
  // Sets the stop flag; a receiving stream ends at once. A reader told before connect still
  // connects, then ends its stream.
  void Disconnect() override;
  void SetEvents(ImageCapEvents* events) override { events_ = events; }

 protected:
  explicit HttpStreamReader(HttpReaderOptions options);
  virtual std::unique_ptr<StreamParser> MakeParser() const = 0;

 private:
  // Why the worker ended the transfer from inside the body.
  enum class Ending { None, FirstImageLate, Overflow, BadFrame, Stop };

  void Run(HttpRequest request);
  bool OnChunk(std::span<const uint8_t> chunk);
  ComError ConnectFailure(TransferResult result) const;
  void StopWorker();

  HttpReaderOptions options_;
  HttpTransfer transfer_;
  std::atomic<ImageCapEvents*> events_{nullptr};
  std::atomic<bool> stop_{false};

  FrameHandOver frames_;

  // Worker only.
  std::unique_ptr<StreamParser> parser_;
  std::optional<std::chrono::steady_clock::time_point> firstImageDeadline_;
  Ending ending_ = Ending::None;
  bool imageStored_ = false;

  std::thread worker_;
};

class MJpg final : public HttpStreamReader {
 public:
  explicit MJpg(HttpReaderOptions options = {}) : HttpStreamReader(options) {}

 protected:
  std::unique_ptr<StreamParser> MakeParser() const override;
};

class AMJpg final : public HttpStreamReader {
 public:
  explicit AMJpg(HttpReaderOptions options = {}) : HttpStreamReader(options) {}

 protected:
  std::unique_ptr<StreamParser> MakeParser() const override;
};

}  // namespace vorlane::netcapture
