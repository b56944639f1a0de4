// An Elmo camera on 127.0.0.1 for tests: records the commands on its TCP control port, answers
// them from a script, and once the stream is started sends datagrams to the announced UDP port,
// from 127.0.0.1 or, spoofed, from 127.0.0.2. Serves one connection at a time; stops when destroyed.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/socket.h"

namespace vorlane::testpeers {

class FakeElmoCamera {
 public:
  enum class Answer {
    Accept,  // FF E0 03
    Refuse,  // FF E1 03
    Short,   // FF E0, then the connection closes
    Split,   // FF, a pause, then E0 03: accepted in two segments
    Close,   // no answer; the connection closes
  };
  struct Datagram {
    std::string bytes;
    bool spoofed = false;  // sent from 127.0.0.2
  };

  // Listens on the port (0: a free one); throws when it cannot.
  explicit FakeElmoCamera(uint16_t port = 0);
  ~FakeElmoCamera();
  FakeElmoCamera(const FakeElmoCamera&) = delete;
  FakeElmoCamera& operator=(const FakeElmoCamera&) = delete;

  uint16_t Port() const { return port_; }

  // Answers to the commands of each connection, in order; later commands are accepted.
  void SetAnswers(std::vector<Answer> answers);
  // Sent once the start command is accepted, one each interval; with repeat, round and round
  // until the connection ends. Afterwards the camera stays silent.
  void SetStream(std::vector<Datagram> datagrams, std::chrono::milliseconds interval = std::chrono::milliseconds(10),
                 bool repeat = false);

  // Every command received, as its bytes.
  std::vector<std::string> Commands() const;

  // An image datagram (marker, type 4, header) around the image; another type when asked.
  static std::string ImagePacket(const std::string& image, uint8_t type = 4);

 private:
  void Run();
  void Serve(Socket& control);
  bool ReadCommand(const Socket& control, std::string& command);
  void Stream(const Socket& control, uint16_t port);

  Socket listener_;
  Socket sender_;
  Socket spoofer_;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};

  mutable std::mutex mutex_;
  std::vector<Answer> answers_;
  std::vector<Datagram> datagrams_;
  std::chrono::milliseconds interval_{10};
  bool repeat_ = false;
  std::vector<std::string> commands_;

  std::thread thread_;
};

}  // namespace vorlane::testpeers
