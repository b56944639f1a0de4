// Byte-array helpers used to cut, join and copy peer and file data.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vorlane {

using Bytes = std::vector<uint8_t>;

// True when the keyed collection holds the key.
template <class Map, class Key>
bool KeyExists(const Map& collection, const Key& key) {
  return collection.find(key) != collection.end();
}

Bytes JoinBytes(const Bytes& first, const Bytes& second);

// `length` bytes from the zero-based `start`; length -1, or more than is left, takes the rest and
// writes the count taken back into `length`. A start outside 0..size or a length below -1 raises 9.
Bytes MidBytes(const Bytes& bytes, int64_t start, int32_t& length);

Bytes CopyBytes(const Bytes& bytes);

inline Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
inline std::string_view AsText(const Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace vorlane
