// What the web server asks of the parts that are built beside it: live streams and viewer
// sessions, web playback and the camera control. A part that is not there answers requests for
// it with the not-found reply.
#pragma once

#include <cstdint>
#include <string>

#include "app/web/http_request.h"
#include "platform/bytes.h"

namespace vorlane {

// "/video.mjpg" and "/setstreamparams.cgi", and the parts sent on each monitored tick.
class LiveStreams {
 public:
  virtual ~LiveStreams() = default;
  // The head of a new stream; sets `stream` when the reply opens one.
  virtual Bytes StartStream(const HTTPRequest& request, const std::string& clientAddress, int32_t socket,
                            bool& stream) = 0;
  virtual Bytes StreamParameters(const HTTPRequest& request, const std::string& clientAddress) = 0;
  virtual void SendMJPEGData() = 0;
  virtual void EndStream(int32_t socket) = 0;
};

// The live-view sessions. The default keeps none.
class Viewers {
 public:
  virtual ~Viewers() = default;
  // Refreshes the polling session of the address, opening one when it has none.
  virtual void Update(const std::string& /*clientAddress*/) {}
  // Drops expired polling sessions first.
  virtual int32_t Count() { return 0; }
  virtual int32_t TotalCount() { return 0; }
  // The row template filled for every session, in session order, joined without separator.
  virtual std::string SessionRows(const std::string& /*rowTemplate*/) { return {}; }
};

// Web playback while its window is loaded.
class WebPlayback {
 public:
  virtual ~WebPlayback() = default;
  virtual Bytes Process(const HTTPRequest& request, const std::string& clientAddress, const std::string& credentials,
                        int32_t socket, bool& stream) = 0;
  virtual int32_t SessionCount() = 0;
  // The highest session number in use, 0 for none.
  virtual int32_t HighestSessionNumber() = 0;
  // The row template filled for the session number; empty for a free number.
  virtual std::string FillSessionInfo(int32_t number, const std::string& rowTemplate) = 0;
  // Unloads the playback window with its playback controls.
  virtual void Unload() = 0;
};

// The "/ptz/" requests of the camera control.
class WebPTZ {
 public:
  virtual ~WebPTZ() = default;
  virtual Bytes Process(const HTTPRequest& request, const std::string& clientAddress) = 0;
};

}  // namespace vorlane
