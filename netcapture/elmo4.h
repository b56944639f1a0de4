// Elmo4: logs in on the camera's TCP control port, asks for the video as UDP datagrams to a port
// of its own and keeps the latest image. Everything runs on the reader's worker thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <thread>

#include "netcapture/frame_handover.h"
#include "netcapture/image_cap.h"
#include "netcapture/netcapture.h"
#include "platform/net/socket.h"
#include "platform/files/unique_fd.h"

namespace vorlane::netcapture {

struct ElmoOptions {
  // Each wait for a command answer or a datagram; also the whole wait for the first image.
  std::chrono::milliseconds receive{5000};
  std::chrono::milliseconds connect{10000};
};

class Elmo4 final : public ImageCap {
 public:
  explicit Elmo4(NetCaptureSettings settings = {}, ElmoOptions options = {});
  ~Elmo4() override;

  // Logs in, starts the stream and waits for the first image (True), or raises 14102 to 14106.
  // Option data: "URL" ("elmo://user:password@host:port"), else "Address", "Port", "Username"
  // and "Password".
  bool connect(const Bytes& OptionData) override;
  bool Connected() override;
  // The newest image not fetched yet, waiting at most the receive time-out; 14105 once stopped.
  Bytes JpgData() override;
  // Sets the stop flag and ends the stream at once, while connected; does nothing otherwise.
  void Disconnect() override;

 private:
  struct Target {
    std::string host;
    uint16_t port = 0;
    std::string userName;
    std::string password;
  };
  struct Sockets {
    Socket control;
    Socket video;
    uint32_t camera = 0;  // the only address datagrams are taken from
  };

  Target ReadTarget(const Bytes& optionData) const;
  void Run(Target target);
  void OpenStream(const Target& target, Sockets& sockets);
  void AwaitFirstImage(Sockets& sockets);
  enum class Datagram { None, Other, Image };

  // Whether the socket became readable within the time-out; false too when the reader is woken.
  bool WaitReadable(const Socket& socket, std::chrono::milliseconds timeout);
  // Up to 3 answer bytes, reading until there are 3 or the time-out passes.
  size_t ReadAnswer(const Socket& control, uint8_t (&answer)[3]);
  // Receives one datagram and stores its image when it is an image from the camera. None when
  // nothing came within the time-out (or the reader was woken, or the socket failed).
  Datagram ReceiveDatagram(Sockets& sockets, std::chrono::milliseconds timeout);
  void Wake();

  NetCaptureSettings settings_;
  ElmoOptions options_;
  UniqueFd wake_;
  std::atomic<bool> stop_{false};
  Bytes datagram_;  // worker only

  FrameHandOver frames_;
  std::thread worker_;
};

}  // namespace vorlane::netcapture
