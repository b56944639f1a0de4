/*
 * Finds the capture nodes under /dev and hands each V4L2 system call to the kernel, leaving errno
 * for the caller to read. Open adds a flag and Ioctl repeats interrupted calls; Poll does not, so
 * its callers can see EINTR.
 */
#include "wdm/v4l2_io.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>

namespace vorlane {

std::vector<std::string> SystemV4l2Io::ListNodes() {
  std::vector<std::pair<unsigned, std::string>> found;
  std::error_code error;
  // With the error code, a /dev that cannot be opened gives an empty list instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("video", 0) != 0 || name.size() == 5) continue;
    unsigned number = 0;
    const char* first = name.data() + 5;
    const char* last = name.data() + name.size();
    const auto [end, ec] = std::from_chars(first, last, number);
    // "video10" gives 10; "video1a" is dropped because parsing stops before the end of the name.
    if (ec != std::errc() || end != last) continue;
    found.emplace_back(number, entry.path().string());
  }
  // Sorting by number puts video2 before video10, which sorting by name would reverse.
  std::sort(found.begin(), found.end());
  std::vector<std::string> nodes;
  for (auto& [number, path] : found) nodes.push_back(std::move(path));
  return nodes;
}

// O_CLOEXEC keeps the descriptor from leaking into programs this process starts.
int SystemV4l2Io::Open(const std::string& path, int flags) { return ::open(path.c_str(), flags | O_CLOEXEC); }

int SystemV4l2Io::Close(int fd) { return ::close(fd); }

int SystemV4l2Io::Ioctl(int fd, unsigned long request, void* arg) {
  int result = 0;
  do {
    result = ::ioctl(fd, request, arg);
  } while (result == -1 && errno == EINTR);
  return result;
}

void* SystemV4l2Io::Mmap(size_t length, int prot, int flags, int fd, off_t offset) {
  return ::mmap(nullptr, length, prot, flags, fd, offset);
}

int SystemV4l2Io::Munmap(void* address, size_t length) { return ::munmap(address, length); }

int SystemV4l2Io::Poll(pollfd* fds, nfds_t count, int timeoutMs) { return ::poll(fds, count, timeoutMs); }

}  // namespace vorlane
