// Rows of a picture kept aside before something is drawn over them, to be put back later.
#pragma once

#include <cstdint>
#include <vector>

namespace vorlane {

class DIBSection;

class KeptRows {
 public:
  // Keeps the memory rows [first, first + count) of the picture, clamped to it, in place of what
  // was kept before.
  void Keep(const DIBSection& picture, int32_t first, int32_t count);
  // Keeps every row.
  void KeepAll(const DIBSection& picture);
  void Clear();
  // Puts the kept rows back into a picture of the size they were kept from; false (nothing
  // written) for any other size. With nothing kept there is nothing to put back.
  bool PutBack(DIBSection& picture) const;
  int32_t First() const { return first_; }
  int32_t Count() const { return count_; }

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t first_ = 0;
  int32_t count_ = 0;
  std::vector<uint8_t> bytes_;
};

}  // namespace vorlane
