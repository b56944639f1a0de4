#include "bench/loopback_web_front_end.h"

#include "app/web/queued_poster.h"

namespace vorlane::bench {

LoopbackWebFrontEnd::LoopbackWebFrontEnd(QCoreApplication& app, const DIBSection& frame) {
  settings_.ServerHTTPEnabled = true;
  settings_.ServerHTTPAddress = "127.0.0.1";
  services_.settings = &settings_;
  services_.makeBridge = [this, &app]() -> std::unique_ptr<IHTTPServer> {
    auto made = std::make_unique<HTTPServer>(QueuedPoster(&app));
    bridge_ = made.get();
    return made;
  };
  services_.currentFrame = [&frame] { return &frame; };
  web_ = std::make_unique<WebFrontEnd>(services_);
}

bool LoopbackWebFrontEnd::Start() { return web_->StartServer(); }

uint16_t LoopbackWebFrontEnd::Port() { return bridge_->ListeningPort(); }

}  // namespace vorlane::bench
