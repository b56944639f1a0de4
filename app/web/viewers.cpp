/*
 * Keeps the live sessions in one keyed collection: a polling session under the bare client
 * address, a stream session under its connection number with a suffix, so one client can hold
 * both. Opening or ending a session raises an event with the address. Expiry is lazy: a polling
 * session past its time stays until Count or Sessions runs, and an Update before that revives it.
 */
#include "app/web/viewers.h"

#include <algorithm>

namespace vorlane {

Viewer& Viewers::AddStream(const std::string& address, int32_t socket) {
  EndStream(socket);
  auto viewer = std::make_unique<Viewer>(address, Now());
  Viewer& added = *viewer;
  sessions_.Add(StreamKey(socket), std::move(viewer));
  Raise(NewViewer, address);
  added.LastAccessed = Now();
  added.StreamID = socket;
  ++totalCount_;
  return added;
}

void Viewers::Update(const std::string& address) {
  const std::unique_ptr<Viewer>* found = sessions_.Find(address);
  if (found == nullptr) {
    ++totalCount_;
    sessions_.Add(address, std::make_unique<Viewer>(address, Now()));
    found = sessions_.Find(address);
    Raise(NewViewer, address);
  }
  (*found)->LastAccessed = Now();
}

int32_t Viewers::Count() {
  ExpirePolling();
  return static_cast<int32_t>(sessions_.size());
}

Viewer* Viewers::StreamViewer(int32_t socket) {
  // Polling sessions carry StreamID 0, so a search for 0 would return one of them.
  if (socket == 0) return nullptr;
  for (const auto& [key, viewer] : sessions_) {
    if (viewer->StreamID == socket) return viewer.get();
  }
  return nullptr;
}

std::vector<Viewer*> Viewers::Sessions() {
  ExpirePolling();
  std::vector<Viewer*> listed;
  listed.reserve(sessions_.size());
  for (const auto& [key, viewer] : sessions_) listed.push_back(viewer.get());
  return listed;
}

void Viewers::EndStream(int32_t socket) {
  const std::string key = StreamKey(socket);
  const std::unique_ptr<Viewer>* found = sessions_.Find(key);
  if (found == nullptr) return;
  // Copied first, because Remove ends the viewer that owns the text, and the event is raised only
  // after the session is gone.
  const std::string address = (*found)->Address;
  Remove(key);
  Raise(ExpiredViewer, address);
}

void Viewers::EndStreams() {
  // The numbers are gathered first, since EndStream removes entries from the collection this loop
  // walks.
  std::vector<int32_t> sockets;
  for (const auto& [key, viewer] : sessions_) {
    if (viewer->Stream()) sockets.push_back(viewer->StreamID);
  }
  for (const int32_t socket : sockets) EndStream(socket);
}

int32_t Viewers::StreamCount() const {
  return static_cast<int32_t>(
      std::count_if(sessions_.begin(), sessions_.end(), [](const auto& entry) { return entry.second->Stream(); }));
}

void Viewers::ExpirePolling() {
  const Viewer::TimePoint now = Now();
  std::vector<std::string> expired;
  for (const auto& [key, viewer] : sessions_) {
    // A picture fetched at second 0 keeps the session through second 30 exactly; it expires at any
    // moment after that.
    if (!viewer->Stream() && viewer->LastAccessed + kPollingExpiry < now) expired.push_back(key);
  }
  for (const std::string& key : expired) {
    const std::string address = (*sessions_.Find(key))->Address;
    Remove(key);
    Raise(ExpiredViewer, address);
  }
}

void Viewers::Raise(const std::function<void(const std::string&)>& event, const std::string& address) {
  if (!event) return;
  try {
    event(address);
  } catch (...) {
    // A failing handler does not undo the session change.
  }
}

void Viewers::Remove(const std::string& key) {
  if (sessions_.Contains(key)) sessions_.Take(key);
}

}  // namespace vorlane
