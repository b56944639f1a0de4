#include "app/engine/stills/frame_jpeg.h"

#include <mutex>

#include "imaging/intel_jpeg_library.h"

namespace vorlane {

// Spare buffers, given back from any thread when the last holder of an encoding lets go.
class FrameJpeg::BufferPool {
 public:
  std::unique_ptr<Bytes> Take() {
    std::lock_guard lock(mutex_);
    if (spare_.empty()) return std::make_unique<Bytes>();
    std::unique_ptr<Bytes> buffer = std::move(spare_.back());
    spare_.pop_back();
    return buffer;
  }

  void GiveBack(std::unique_ptr<Bytes> buffer) {
    std::lock_guard lock(mutex_);
    if (spare_.size() < kMaxSpare) spare_.push_back(std::move(buffer));
  }

 private:
  // A stream holds at most its part on the wire and two waiting ones.
  static constexpr size_t kMaxSpare = 4;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Bytes>> spare_;
};

FrameJpeg::FrameJpeg() : pool_(std::make_shared<BufferPool>()) {}

std::shared_ptr<const Bytes> FrameJpeg::Shared(const DIBSection& frame, int32_t quality) {
  for (const Encoding& held : held_) {
    if (held.quality == quality) return held.bytes;
  }
  std::unique_ptr<Bytes> buffer = pool_->Take();
  try {
    SaveJPGToBytes(frame, *buffer, quality);
  } catch (...) {
    pool_->GiveBack(std::move(buffer));
    throw;
  }
  ++encodes_;
  std::shared_ptr<const Bytes> bytes(buffer.release(), [pool = pool_](const Bytes* done) {
    pool->GiveBack(std::unique_ptr<Bytes>(const_cast<Bytes*>(done)));
  });
  held_.push_back({quality, bytes});
  return bytes;
}

}  // namespace vorlane
