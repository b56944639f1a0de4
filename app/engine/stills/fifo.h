// A ring of a fixed number of texts: each Add overwrites the oldest entry. RecentImages, the names of
// the last 30 stills, is one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorlane {

class FIFO {
 public:
  explicit FIFO(int32_t count = 1);

  int32_t Count() const { return static_cast<int32_t>(slots_.size()); }
  // Sets the number of slots, keeping the entries of the slots that remain. Below 1 raises 380.
  void SetCount(int32_t count);

  // Stores the text in the oldest slot, which then becomes the newest.
  void Add(std::string text);
  // Entry index counted from the oldest (0) to the newest (Count - 1); slots never written read "".
  // An index outside 0..Count - 1 raises 9.
  const std::string& Item(int32_t index) const;

 private:
  std::vector<std::string> slots_;
  int32_t next_ = 0;  // the slot the next Add overwrites, which holds the oldest entry
};

}  // namespace vorlane
