// The web front end on a free loopback port through its whole stack (bridge, user-interface
// thread, request handling), serving a frame the caller owns and may redraw. Given the frame's
// shared encoding (as the engine keeps one), the caller invalidates it with each redraw; without
// one, each SendFrame encodes the frame anew.
#pragma once

#include <QCoreApplication>

#include <cstdint>
#include <memory>
#include <string>

#include "app/engine/stills/frame_jpeg.h"
#include "app/settings/settings.h"
#include "app/web/web_front_end.h"
#include "app/web/web_server_services.h"
#include "tools/http_server.h"

namespace vorlane::bench {

class LoopbackWebFrontEnd {
 public:
  // `frame` and `frameJpeg` must outlive this. Without picture workers every picture is made on
  // the user-interface thread as it is asked for.
  LoopbackWebFrontEnd(QCoreApplication& app, const DIBSection& frame, FrameJpeg* frameJpeg = nullptr,
                      bool pictureWorkers = true);
  LoopbackWebFrontEnd(const LoopbackWebFrontEnd&) = delete;
  LoopbackWebFrontEnd& operator=(const LoopbackWebFrontEnd&) = delete;

  // False when the server did not start.
  bool Start();
  uint16_t Port();
  WebFrontEnd& Web() { return *web_; }
  // A monitoring tick: the frame to every stream.
  void SendFrame();
  // Ends the web front end, closing every connection.
  void Stop() { web_.reset(); }

 private:
  const DIBSection& frame_;
  FrameJpeg ownJpeg_;
  FrameJpeg* frameJpeg_;
  SettingsFields settings_;
  HTTPServer* bridge_ = nullptr;
  WebServerServices services_;
  std::unique_ptr<WebFrontEnd> web_;
};

// A client connection to the loopback port, with a small receive buffer when asked (a viewer that
// never reads fills it at once); sends `request` when it is not empty. -1 when either fails.
int ConnectToLoopback(uint16_t port, bool smallReceiveBuffer, const std::string& request = "");

}  // namespace vorlane::bench
