/*
 * Hands out a descriptor's bytes singly from a block buffer, refilling it when used up and
 * retrying reads that a signal interrupts.
 */
#include "playback/index_reader.h"

#include <unistd.h>

#include <cerrno>

namespace vorlane {

int IndexReader::ReadByte() {
  if (fd_ < 0) return -1;
  if (pos_ >= count_) {
    ssize_t got;
    do {
      got = ::read(fd_, buffer_, sizeof buffer_);
    } while (got < 0 && errno == EINTR);
    pos_ = 0;
    count_ = got > 0 ? static_cast<int32_t>(got) : 0;
    if (count_ == 0) return -1;
  }
  return buffer_[pos_++];
}

}  // namespace vorlane
