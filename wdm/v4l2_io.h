// The seam under every V4L2 call of the library: the node listing and the system calls on a node.
// Each call behaves as its system call: -1 (MAP_FAILED for Mmap) and errno on failure.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace vorlane {

class V4l2Io {
 public:
  virtual ~V4l2Io() = default;

  // The /dev/videoN nodes in N order.
  virtual std::vector<std::string> ListNodes() = 0;
  virtual int Open(const std::string& path, int flags) = 0;
  virtual int Close(int fd) = 0;
  // Retried while interrupted by a signal.
  virtual int Ioctl(int fd, unsigned long request, void* arg) = 0;
  virtual void* Mmap(size_t length, int prot, int flags, int fd, off_t offset) = 0;
  virtual int Munmap(void* address, size_t length) = 0;
  virtual int Poll(pollfd* fds, nfds_t count, int timeoutMs) = 0;
};

// The real nodes of this machine.
class SystemV4l2Io final : public V4l2Io {
 public:
  std::vector<std::string> ListNodes() override;
  int Open(const std::string& path, int flags) override;
  int Close(int fd) override;
  int Ioctl(int fd, unsigned long request, void* arg) override;
  void* Mmap(size_t length, int prot, int flags, int fd, off_t offset) override;
  int Munmap(void* address, size_t length) override;
  int Poll(pollfd* fds, nfds_t count, int timeoutMs) override;
};

}  // namespace vorlane
