// Where an AVI file's bytes go: positioned writes, then one finish that sets the final length.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace vorlane {

class AviSink {
 public:
  virtual ~AviSink() = default;
  // Writes the pieces one after another from `offset`; false unless every byte was written.
  virtual bool WriteAt(uint64_t offset, std::span<const std::span<const uint8_t>> pieces) = 0;
  // Cuts the output to `size` bytes and closes it; false when that fails.
  virtual bool Finish(uint64_t size) = 0;
};

// A file created (or emptied) for writing; null when it cannot be opened.
std::unique_ptr<AviSink> OpenAviFile(const std::string& path);

}  // namespace vorlane
