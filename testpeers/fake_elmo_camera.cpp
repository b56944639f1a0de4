/*
 * Plays a scripted camera on one background thread. That thread accepts a control connection,
 * reads length-prefixed commands, records each and replies with the scripted answer at the same
 * position. An accepted start command moves it on to sending datagrams to the UDP port named in
 * the command. The test sets the script and reads the record from its own thread, so both sides
 * take mutex_ for them. Waits for the peer are cut into short slices so the stop flag is noticed.
 */
#include "testpeers/fake_elmo_camera.h"

#include <stdexcept>

#include "platform/net/ipv4.h"
#include "platform/net/socket_errors.h"

namespace vorlane::testpeers {
namespace {

using namespace std::chrono_literals;

uint32_t Loopback(const char* text) { return *ParseIpv4(text); }

ByteView View(const std::string& bytes) { return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}; }

}  // namespace

// The thread starts last, once the sockets are open and port_ holds the number the system chose
// when port is 0.
FakeElmoCamera::FakeElmoCamera(uint16_t port) {
  Endpoint local;
  if (ListenTcp({Loopback("127.0.0.1"), port}, 4, listener_) != 0 || LocalEndpoint(listener_, local) != 0 ||
      OpenUdp({Loopback("127.0.0.1"), 0}, sender_) != 0 || OpenUdp({Loopback("127.0.0.2"), 0}, spoofer_) != 0) {
    throw std::runtime_error("FakeElmoCamera cannot open its sockets");
  }
  port_ = local.port;
  thread_ = std::thread(&FakeElmoCamera::Run, this);
}

FakeElmoCamera::~FakeElmoCamera() {
  stopping_ = true;
  thread_.join();
}

void FakeElmoCamera::SetAnswers(std::vector<Answer> answers) {
  std::lock_guard lock(mutex_);
  answers_ = std::move(answers);
}

void FakeElmoCamera::SetStream(std::vector<Datagram> datagrams, std::chrono::milliseconds interval, bool repeat) {
  std::lock_guard lock(mutex_);
  datagrams_ = std::move(datagrams);
  interval_ = interval;
  repeat_ = repeat;
}

std::vector<std::string> FakeElmoCamera::Commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

// The header is 24 bytes: five marker bytes, a zero, the type, then 17 zeros. The sixth byte is
// appended separately because a zero inside the literal would end the string there.
std::string FakeElmoCamera::ImagePacket(const std::string& image, uint8_t type) {
  std::string packet = "\xAB\x3F\x71\xDE\xBB";
  packet += '\0';
  packet += static_cast<char>(type);
  packet += std::string(17, '\0');
  return packet + image;
}

void FakeElmoCamera::Run() {
  while (!stopping_) {
    Socket control;
    Endpoint peer;
    if (AcceptTcp(listener_, DeadlineAfter(20ms), control, peer) == 0) Serve(control);
  }
}

// The index starts at 0 for each connection, so a new connection plays the answers from the
// beginning. Returning ends the connection.
void FakeElmoCamera::Serve(Socket& control) {
  for (size_t index = 0; !stopping_; ++index) {
    std::string command;
    if (!ReadCommand(control, command)) return;
    Answer answer = Answer::Accept;
    {
      std::lock_guard lock(mutex_);
      commands_.push_back(command);
      if (index < answers_.size()) answer = answers_[index];
    }
    const auto reply = [&](std::string bytes) { SendAll(control, View(bytes), DeadlineAfter(1s)); };
    switch (answer) {
      case Answer::Accept: reply("\xFF\xE0\x03"); break;
      case Answer::Refuse: reply("\xFF\xE1\x03"); break;
      case Answer::Short: reply("\xFF\xE0"); return;
      case Answer::Split:
        reply("\xFF");
        // The pause lets the first byte go out alone, so the reader has to put the answer together
        // from two receives.
        std::this_thread::sleep_for(50ms);
        reply("\xE0\x03");
        break;
      case Answer::Close: return;
    }
    const bool started = answer == Answer::Accept || answer == Answer::Split;
    // The UDP port is in bytes 4 and 5, low byte first: 0x34 0x12 gives 0x1234, port 4660. The
    // casts keep bytes above 0x7F from turning negative.
    if (started && command.size() == 7 && static_cast<uint8_t>(command[1]) == 0xD0) {
      Stream(control, static_cast<uint16_t>(static_cast<uint8_t>(command[4]) | static_cast<uint8_t>(command[5]) << 8));
    }
  }
}

// The third byte is the length of the whole command, counting the first three. With 7 there, the
// second read fetches four more bytes; with 3 or less it fetches none. No more than the missing
// bytes are requested, so the next command stays in the socket.
bool FakeElmoCamera::ReadCommand(const Socket& control, std::string& command) {
  auto read = [&](size_t count) {
    while (command.size() < count) {
      if (stopping_ || PeerHasClosed(control)) return false;
      uint8_t buffer[64];
      const size_t want = std::min(count - command.size(), sizeof buffer);
      const ReceiveResult r = ReceiveSome(control, std::span(buffer, want), DeadlineAfter(20ms));
      if (r.error == wsa::kTimedOut) continue;
      if (r.error != 0 || r.Closed()) return false;
      command.append(reinterpret_cast<const char*>(buffer), r.bytes);
    }
    return true;
  };
  return read(3) && read(static_cast<uint8_t>(command[2]));
}

void FakeElmoCamera::Stream(const Socket& control, uint16_t port) {
  std::vector<Datagram> datagrams;
  std::chrono::milliseconds interval;
  bool repeat;
  {
    // Works on a copy, so the lock is not held while sending, and a SetStream call during a stream
    // counts from the next start command.
    std::lock_guard lock(mutex_);
    datagrams = datagrams_;
    interval = interval_;
    repeat = repeat_;
  }
  const Endpoint reader{Loopback("127.0.0.1"), port};
  do {
    for (const auto& datagram : datagrams) {
      if (stopping_ || PeerHasClosed(control)) return;
      SendTo(datagram.spoofed ? spoofer_ : sender_, reader, View(datagram.bytes));
      std::this_thread::sleep_for(interval);
    }
  } while (repeat && !datagrams.empty());
  // Silent from now on, until the reader goes.
  while (!stopping_ && !PeerHasClosed(control)) std::this_thread::sleep_for(10ms);
}

}  // namespace vorlane::testpeers
