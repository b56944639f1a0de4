/*
 * Writes and finds a text trailer at the end of a file. AppendSignature puts the text between the
 * current byte count and a length word. ReadSignature works backwards: the last two bytes say
 * where the trailer starts, and the offset stored there must equal that position, which keeps
 * ordinary file endings from passing as a trailer.
 */
#include "imaging/digital_signature.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/files/unique_fd.h"

namespace vorlane {
namespace {

// Four bytes of offset and two of length around the text.
constexpr int64_t kTrailerOverhead = 6;

// Reads exactly `length` bytes at `offset`.
bool ReadAt(int fd, int64_t offset, void* out, size_t length) {
  auto* to = static_cast<uint8_t*>(out);
  while (length > 0) {
    const ssize_t got = ::pread(fd, to, length, offset);
    // pread may be interrupted or return fewer bytes than asked, so the loop goes on; 0 means the
    // file ended early and fails.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    to += got;
    offset += got;
    length -= static_cast<size_t>(got);
  }
  return true;
}

bool ReadTrailer(int fd, std::string& text) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const int64_t fileLength = info.st_size;
  if (fileLength < kTrailerOverhead) return false;

  uint8_t tail[2];
  if (!ReadAt(fd, fileLength - 2, tail, sizeof tail)) return false;
  // Read as signed, so 32768 and above turn negative and fail the next test. The longest text that
  // reads back is 32763 bytes.
  const int64_t m = static_cast<int16_t>(tail[0] | tail[1] << 8);
  if (m < 4) return false;
  const int64_t start = fileLength - m - 2;
  if (start < 0) return false;

  uint8_t position[4];
  if (!ReadAt(fd, start, position, sizeof position)) return false;
  const uint32_t stored = position[0] | position[1] << 8 | position[2] << 16 | uint32_t{position[3]} << 24;
  // With 1000 bytes before it and a 5-byte text, the file has 1011 bytes and m is 9, so start is
  // 1011 - 9 - 2 = 1000, the stored value.
  if (stored != start) return false;

  // Filled separately so that a failed read leaves the caller's text alone. When m is 4 the text
  // is empty and still valid.
  std::string found(static_cast<size_t>(m - 4), '\0');
  if (!ReadAt(fd, start + 4, found.data(), found.size())) return false;
  text = std::move(found);
  return true;
}

}  // namespace

void AppendSignature(Bytes& bytes, std::string_view text) {
  // Taken before anything is appended, as it must count only the bytes ahead of the trailer.
  const uint64_t position = bytes.size();
  const uint64_t tail = text.size() + 4;
  bytes.reserve(bytes.size() + text.size() + kTrailerOverhead);
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(position >> shift));
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.push_back(static_cast<uint8_t>(tail));
  bytes.push_back(static_cast<uint8_t>(tail >> 8));
}

bool ReadSignature(const std::string& path, std::string& text) {
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  return file.Valid() && ReadTrailer(file.Get(), text);
}

}  // namespace vorlane
