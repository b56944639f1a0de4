// The live-view sessions: one polling session per client address, one session per stream
// connection. Polling sessions expire 30 seconds after their last picture, checked whenever the
// sessions are counted or listed; stream sessions end only through EndStream.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/web/keyed_collection.h"
#include "app/web/viewer.h"
#include "platform/time/clock.h"

namespace vorlane {

class Viewers {
 public:
  static constexpr std::chrono::seconds kPollingExpiry{30};

  explicit Viewers(const Clock& clock = SystemClock::Instance()) : clock_(&clock) {}

  // Events, each with the client address. A handler that throws is ignored.
  std::function<void(const std::string&)> NewViewer;
  std::function<void(const std::string&)> ExpiredViewer;

  // A new stream session for the connection. A session left under the same connection number
  // ends first.
  Viewer& AddStream(const std::string& address, int32_t socket);
  // Refreshes the polling session of the address, opening one when it has none.
  void Update(const std::string& address);
  // Drops expired polling sessions, then counts the rest.
  int32_t Count();
  // Sessions opened since start.
  int32_t TotalCount() const { return totalCount_; }
  // The stream session of the connection, or null.
  Viewer* StreamViewer(int32_t socket);
  // Drops expired polling sessions, then lists the rest in the order they were opened. The
  // pointers stay valid until the session ends.
  std::vector<Viewer*> Sessions();
  // Ends the connection's stream session; nothing happens when it has none.
  void EndStream(int32_t socket);
  // Ends every stream session.
  void EndStreams();
  // Open stream sessions.
  int32_t StreamCount() const;

  Viewer::TimePoint Now() const { return clock_->Monotonic(); }

 private:
  static std::string StreamKey(int32_t socket) { return std::to_string(socket) + "MJPG"; }
  void ExpirePolling();
  void Raise(const std::function<void(const std::string&)>& event, const std::string& address);
  void Remove(const std::string& key);

  const Clock* clock_;
  KeyedCollection<std::unique_ptr<Viewer>> sessions_;
  int32_t totalCount_ = 0;
};

}  // namespace vorlane
