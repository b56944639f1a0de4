// One running stream of an open node: four mmap buffers and a capture thread that waits on the
// node and a stop event. A frame is converted to a picture only when it is in use: a pending
// request takes it, or the preview sink is ready for one.
#pragma once

#include <linux/videodev2.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "imaging/dib_section.h"
#include "platform/files/unique_fd.h"
#include "wdm/iwdm_device.h"
#include "wdm/v4l2_io.h"
#include "wdm/wdm_log.h"

struct v4lconvert_data;

namespace vorlane {

class MotionLibrary;

struct StreamSetup {
  std::string path;          // for messages
  v4l2_format source{};      // the format the node was set to
  bool singleField = false;  // frames are one field, line-doubled to full height
  PreviewSink* preview = nullptr;
  const std::atomic<int16_t>* flip = nullptr;  // FlipImage mode, read once a frame
  const MotionLibrary* motion = nullptr;       // none or without FlipImage: no flipping
};

class CaptureStream {
 public:
  static constexpr int kBufferCount = 4;

  CaptureStream(V4l2Io& io, int fd, v4lconvert_data* convert, WdmLogger log);
  ~CaptureStream();
  CaptureStream(const CaptureStream&) = delete;
  CaptureStream& operator=(const CaptureStream&) = delete;

  // Maps the buffers, queues them, starts streaming and the thread. An error text, or "" when
  // the stream runs.
  std::string Start(const StreamSetup& setup);
  // Signals the thread, joins it, stops streaming and unmaps. Safe to call twice.
  void Stop();

  const v4l2_format& Source() const { return setup_.source; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  // The hand-over: the next frame in use fills the request; TakeFrame moves it out.
  void Request();
  void CancelRequest();
  std::shared_ptr<const DIBSection> TakeFrame();

  // True once the node is gone (ENODEV) or failed: no more frames come.
  bool Ended() const { return ended_; }

 private:
  struct Buffer {
    void* address = nullptr;
    size_t length = 0;
  };

  void Run();
  // Handles one dequeued buffer; false when the thread must end.
  bool TakeBuffer();
  void Convert(const uint8_t* data, size_t size);
  // A picture whose pixels come back to the pool when its last holder lets it go.
  std::shared_ptr<DIBSection> FreePicture();
  bool NoSignal();
  void LogOnce(const std::string& kind, const std::string& line);
  void Unmap();

  V4l2Io& io_;
  const int fd_;
  v4lconvert_data* const convert_;
  WdmLogger log_;
  StreamSetup setup_;
  v4l2_format target_{};
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<Buffer> buffers_;
  std::vector<uint8_t> packed_;
  struct PicturePool {
    std::mutex mutex;
    std::vector<std::unique_ptr<DIBSection>> spare;
  };
  // Shared with the pictures' deleters: frames may outlive the stream.
  std::shared_ptr<PicturePool> pool_ = std::make_shared<PicturePool>();
  bool streaming_ = false;
  UniqueFd stop_;
  std::thread thread_;
  std::atomic<bool> ended_{false};

  std::mutex mutex_;  // guards the hand-over and the log set
  bool requested_ = false;
  std::shared_ptr<const DIBSection> answered_;
  std::set<std::string> logged_;
};

}  // namespace vorlane
