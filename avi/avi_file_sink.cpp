/*
 * Puts the bytes of an AVI into a regular file at the offsets the caller names. OpenAviFile hands
 * the descriptor to a FileAviSink, which owns it from then on. Each WriteAt gathers its pieces
 * into vectored writes, and Finish sets the final length and closes.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include "avi/avi_sink.h"
#include "platform/files/unique_fd.h"

namespace vorlane {
namespace {

class FileAviSink final : public AviSink {
 public:
  explicit FileAviSink(UniqueFd fd) : fd_(std::move(fd)) {}

  bool WriteAt(uint64_t offset, std::span<const std::span<const uint8_t>> pieces) override {
    if (!fd_.Valid()) return false;
    vectors_.clear();
    for (const auto& piece : pieces) {
      // Empty pieces are left out, so a write of 0 bytes below means no progress, not an empty
      // request. The const_cast is for iovec's type; pwritev only reads the bytes.
      if (!piece.empty()) vectors_.push_back({const_cast<uint8_t*>(piece.data()), piece.size()});
    }
    // Short writes resume where they stopped.
    size_t first = 0;
    // With pieces of 8 and 100 bytes and 50 written, the first is passed, 42 are left over, and
    // the second goes on with its last 58.
    while (first < vectors_.size()) {
      const int count = static_cast<int>(std::min<size_t>(vectors_.size() - first, IOV_MAX));
      const ssize_t written = ::pwritev(fd_.Get(), &vectors_[first], count, static_cast<off_t>(offset));
      if (written < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (written == 0) return false;
      offset += static_cast<uint64_t>(written);
      size_t left = static_cast<size_t>(written);
      while (first < vectors_.size() && left >= vectors_[first].iov_len) left -= vectors_[first++].iov_len;
      if (left > 0) {
        vectors_[first].iov_base = static_cast<uint8_t*>(vectors_[first].iov_base) + left;
        vectors_[first].iov_len -= left;
      }
    }
    return true;
  }

  bool Finish(uint64_t size) override {
    if (!fd_.Valid()) return false;
    const bool cut = ::ftruncate(fd_.Get(), static_cast<off_t>(size)) == 0;
    // Close stands first so that it runs even when the cut failed.
    return fd_.Close() && cut;
  }

 private:
  UniqueFd fd_;
  std::vector<iovec> vectors_;
};

}  // namespace

std::unique_ptr<AviSink> OpenAviFile(const std::string& path) {
  // Non-blocking, so a FIFO without a reader fails instead of hanging; only regular files are kept.
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666));
  struct stat info {};
  if (!fd.Valid() || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  return std::make_unique<FileAviSink>(std::move(fd));
}

}  // namespace vorlane
