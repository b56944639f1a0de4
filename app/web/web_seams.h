// What the web server asks of the parts that are built beside it: web playback and the camera
// control. A part that is not there answers requests for
// it with the not-found reply.
#pragma once

#include <cstdint>
#include <string>

#include "app/web/http_request.h"
#include "platform/data/bytes.h"

namespace vorlane {

// How a request's reply goes out: as one reply, as the head of a stream, or later (the part has
// called the bridge's DeferReply and sends the reply itself; nothing is sent now).
enum class ReplyKind { Single, Stream, Deferred };

// Web playback while its window is loaded.
class WebPlayback {
 public:
  virtual ~WebPlayback() = default;
  virtual Bytes Process(const HTTPRequest& request, const std::string& clientAddress, const std::string& credentials,
                        int32_t socket, ReplyKind& kind) = 0;
  virtual int32_t SessionCount() = 0;
  // The highest session number in use, 0 for none.
  virtual int32_t HighestSessionNumber() = 0;
  // The row template filled for the session number; empty for a free number.
  virtual std::string FillSessionInfo(int32_t number, const std::string& rowTemplate) = 0;
  // Unloads the playback window with its playback controls.
  virtual void Unload() = 0;
  // The socket server stopped: replies still deferred are dropped unsent.
  virtual void ServerStopped() {}
};

// The "/ptz/" requests of the camera control.
class WebPTZ {
 public:
  virtual ~WebPTZ() = default;
  virtual Bytes Process(const HTTPRequest& request, const std::string& clientAddress) = 0;
};

}  // namespace vorlane
