#include "bench/loopback_web_front_end.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/web/queued_poster.h"

namespace vorlane::bench {

LoopbackWebFrontEnd::LoopbackWebFrontEnd(QCoreApplication& app, const DIBSection& frame, FrameJpeg* frameJpeg,
                                         bool pictureWorkers)
    : frame_(frame), frameJpeg_(frameJpeg != nullptr ? frameJpeg : &ownJpeg_) {
  settings_.ServerHTTPEnabled = true;
  settings_.ServerHTTPAddress = "127.0.0.1";
  services_.settings = &settings_;
  // Ownership leaves with the returned pointer; bridge_ only borrows the object.
  services_.makeBridge = [this, &app]() -> std::unique_ptr<IHTTPServer> {
    auto made = std::make_unique<HTTPServer>(QueuedPoster(&app));
    bridge_ = made.get();
    return made;
  };
  if (pictureWorkers) {
    services_.makeTimer = MakeQtEngineTimer;
    services_.makePictureWorkers = [&app] {
      return std::make_unique<ThreadPictureWorkers>(PictureJobs::kAtOnce, QueuedPoster(&app));
    };
  }
  web_ = std::make_unique<WebFrontEnd>(services_);
  web_->SendMJPEGData(frame_, *frameJpeg_);  // the polled picture before the first tick
}

void LoopbackWebFrontEnd::SendFrame() {
  if (frameJpeg_ == &ownJpeg_) ownJpeg_.Invalidate();
  web_->SendMJPEGData(frame_, *frameJpeg_);
}

bool LoopbackWebFrontEnd::Start() { return web_->StartServer(); }

uint16_t LoopbackWebFrontEnd::Port() { return bridge_->ListeningPort(); }

int ConnectToLoopback(uint16_t port, bool smallReceiveBuffer, const std::string& request) {
  constexpr int kSmallReceiveBuffer = 4096;
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  // Set before connect, because the receive window is negotiated during the handshake.
  if (smallReceiveBuffer) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kSmallReceiveBuffer, sizeof kSmallReceiveBuffer);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A partial send counts as failure too, and MSG_NOSIGNAL turns a closed peer into an error
  // instead of SIGPIPE.
  if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 ||
      (!request.empty() &&
       send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace vorlane::bench
