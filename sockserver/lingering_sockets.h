// Sockets closed gently after a reply: their sending side is shut, and what the client still
// sends (a request body nobody read) is read and dropped, up to kMaxBytes or kMaxTime, before the
// close. Closing with unread input would reset the connection and could cost the client the reply.
// Connection threads add sockets; the control thread serves them when the set's descriptor (an
// epoll set) is readable, so adding a socket wakes nobody.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "platform/net/socket.h"
#include "platform/files/unique_fd.h"

namespace vorlane {

class LingeringSockets {
 public:
  static constexpr size_t kMaxBytes = 64 << 10;
  static constexpr std::chrono::milliseconds kMaxTime{1000};

  LingeringSockets();
  LingeringSockets(const LingeringSockets&) = delete;
  LingeringSockets& operator=(const LingeringSockets&) = delete;

  // From any thread. The socket is closed at once when it cannot be watched.
  void Add(Socket socket);
  // Readable when a socket has input or has ended; -1 when the set could not be made (sockets
  // are then closed as they come).
  int Fd() const { return epoll_.Get(); }
  // Control thread: drops what arrived, closes the sockets that reached the end of their input,
  // their byte limit or their time.
  void Serve();
  // The earliest time limit, kNoDeadline when there is none.
  Deadline Earliest();

 private:
  struct Lingering {
    Socket socket;
    uint32_t serial = 0;
    size_t dropped = 0;
  };
  struct Limit {
    Deadline until;
    int fd;
    uint32_t serial;
  };
  static bool Finished(Lingering& l);

  UniqueFd epoll_;
  std::mutex mutex_;
  std::unordered_map<int, Lingering> sockets_;  // by descriptor
  std::deque<Limit> limits_;                    // in the order added, so by time limit
  uint32_t lastSerial_ = 0;
};

}  // namespace vorlane
