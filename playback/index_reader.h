// Byte reader of a day's "index.dat": one read(2) per 512 bytes.
#pragma once

#include <cstdint>

namespace vorlane {

class IndexReader {
 public:
  // The descriptor is not owned; -1 reads as an empty file.
  explicit IndexReader(int fd) : fd_(fd) {}

  // The next byte 0..255, or -1 at the end of the file or after a read error.
  int ReadByte();

 private:
  int fd_;
  int32_t count_ = 0;
  int32_t pos_ = 1;
  uint8_t buffer_[512] = {};
};

}  // namespace vorlane
