// The program's web server object as the main window and the profile load use it. Widgets-free.
#pragma once

#include <cstdint>

namespace vorlane {

class DIBSection;
class FrameJpeg;

class WebServer {
 public:
  virtual ~WebServer() = default;
  // Starts the server when the web server is enabled in the settings, stops it otherwise.
  virtual void CheckServer() = 0;
  // False on failure, the reason having been logged.
  virtual bool StartServer() = 0;
  // Stops listening and logs "Web server stopped".
  virtual void StopServer() = 0;
  // Sends the processed frame to every open live stream, its own size from the frame's shared
  // encoding. Both stay the server's picture for polled requests and pages until the next call,
  // so they must outlive the server.
  virtual void SendMJPEGData(const DIBSection& frame, FrameJpeg& jpeg) = 0;
  // Drops expired viewers, then counts the rest.
  virtual int32_t ViewerCount() = 0;
  // Feeds the bandwidth meter a chunk.
  virtual void AddBandwidthChunk(int64_t bytes) = 0;
};

}  // namespace vorlane
