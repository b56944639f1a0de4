// What an Elmo camera answers on its TCP control connection, from a peer on 127.0.0.1: after the
// login command the peer sends the input's bytes and closes its side; when a start command
// follows, it sends one image datagram to the port the command names. The reader connects and
// returns that image, or raises one of its numbered errors; never a crash or a wait.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "netcapture/elmo4.h"
#include "platform/core/errors.h"
#include "platform/data/propertyset.h"

namespace {

constexpr char kImage[] = "\xFF\xD8image\xFF\xD9";

class ElmoPeer {
 public:
  ElmoPeer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      abort();
    }
    port_ = ntohs(address.sin_port);
    std::thread([this] { Serve(); }).detach();
  }

  uint16_t Port() const { return port_; }
  void SetAnswers(std::string answers) {
    std::lock_guard lock(mutex_);
    answers_ = std::move(answers);
  }

 private:
  static bool ReadExactly(int socket, uint8_t* into, size_t count) {
    size_t got = 0;
    while (got < count) {
      const ssize_t n = ::recv(socket, into + got, count - got, 0);
      if (n <= 0) return false;
      got += static_cast<size_t>(n);
    }
    return true;
  }

  void Serve() {
    for (;;) {
      const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) return;
      std::string answers;
      {
        std::lock_guard lock(mutex_);
        answers = answers_;
      }
      uint8_t login[35];
      if (ReadExactly(connection, login, sizeof login)) {
        (void)!::send(connection, answers.data(), answers.size(), MSG_NOSIGNAL);
        ::shutdown(connection, SHUT_WR);
        uint8_t start[7];
        if (ReadExactly(connection, start, sizeof start)) SendImage(static_cast<uint16_t>(start[4] | start[5] << 8));
      }
      ::close(connection);
    }
  }

  static void SendImage(uint16_t port) {
    std::string packet(24, '\0');
    packet.replace(0, 5, "\xAB\x3F\x71\xDE\xBB");
    packet[6] = 4;
    packet += std::string(kImage, sizeof kImage - 1);
    const int udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    (void)!::sendto(udp, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    ::close(udp);
  }

  int listener_ = -1;
  uint16_t port_ = 0;
  std::mutex mutex_;
  std::string answers_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace std::chrono_literals;
  static ElmoPeer* peer = new ElmoPeer;
  peer->SetAnswers(std::string(reinterpret_cast<const char*>(data), size));
  vorlane::PropertySet options;
  options.WriteProperty("URL", vorlane::PropertyValue::String("elmo://user:word@127.0.0.1:" +
                                                              std::to_string(peer->Port())));
  // Long enough that only a reader that waits for nothing could reach them.
  vorlane::netcapture::Elmo4 reader({}, {.receive = 5000ms, .connect = 5000ms});
  try {
    if (!reader.connect(options.Contents())) abort();
    const vorlane::Bytes image = reader.JpgData();
    if (std::string(image.begin(), image.end()) != std::string(kImage, sizeof kImage - 1)) abort();
    reader.Disconnect();
  } catch (const vorlane::ComError& e) {
    if (e.number < 14100 || e.number > 14106) abort();
  }
  return 0;
}
