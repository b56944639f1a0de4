// One live-view session: a browser polling /image.jpg from one address, or one /video.mjpg stream.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "app/web/stream_settings.h"
#include "platform/data/propertyset.h"

namespace vorlane {

class Viewer {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  Viewer(std::string address, TimePoint now) : Address(std::move(address)), Started(now), LastAccessed(now) {}

  // True for a stream session.
  bool Stream() const { return StreamID != 0; }

  // The stream's "quality", "width" and "height", stored as texts; made empty on first use.
  PropertySet& StreamParameters();
  // Drops the set; the next StreamParameters makes a new empty one.
  void ClearStreamParameters() {
    parameters_.reset();
    settings_.reset();
  }
  // The stored parameters read as numbers, kept until the set is next handed out for a change.
  const StreamSettings& ParsedStreamSettings();

  // The row with "[address]", "[idle]" (since the last access) and "[duration]" (from the start to
  // the last access) replaced, letter case ignored; a stream's row is marked as such.
  std::string FillSessionInfo(const std::string& row, TimePoint now) const;

  std::string Address;
  // Moments on the monotonic clock: only spans are taken from them.
  TimePoint Started;
  // The last polled picture, or the last part sent to the stream.
  TimePoint LastAccessed;
  // The connection of a stream session, 0 for a polling session.
  int32_t StreamID = 0;

 private:
  std::optional<PropertySet> parameters_;
  std::optional<StreamSettings> settings_;
};

}  // namespace vorlane
