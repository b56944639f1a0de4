// Sockets closed gently after a reply: their sending side is shut, and what the client still
// sends (a request body nobody read) is read and dropped, up to kMaxBytes or kMaxTime, before the
// close. Closing with unread input would reset the connection and could cost the client the reply.
// Used by the control thread alone, which polls these sockets beside the listener.
#pragma once

#include <poll.h>

#include <chrono>
#include <cstddef>
#include <span>
#include <vector>

#include "platform/socket.h"

namespace vorlane {

class LingeringSockets {
 public:
  static constexpr size_t kMaxBytes = 64 << 10;
  static constexpr std::chrono::milliseconds kMaxTime{1000};

  void Add(Socket socket, Deadline until);
  bool Empty() const { return sockets_.empty(); }
  // One poll entry per socket, appended in order.
  void AppendPollEntries(std::vector<pollfd>& entries) const;
  // Given the entries appended above after the poll: drops what arrived, closes the sockets that
  // reached the end of their input, their byte limit or their time.
  void Serve(std::span<const pollfd> entries);
  // The earliest time limit, kNoDeadline when there is none.
  Deadline Earliest() const;

 private:
  struct Lingering {
    Socket socket;
    Deadline until;
    size_t dropped = 0;
  };
  static bool Finished(Lingering& l);

  std::vector<Lingering> sockets_;
};

}  // namespace vorlane
