// A peer on 127.0.0.1 for the fuzz targets of HTTP clients: each connection's request is read
// whole (header block and any Content-Length body), answered with the next of the given raw
// replies (the last one repeats) and closed. One connection at a time, on a thread of its own.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vorlane::fuzz {

// Whether the text holds "location" in any letter case: such a reply could send the client to
// another host.
inline bool NamesALocation(std::string_view text) {
  constexpr std::string_view kWord = "location";
  if (text.size() < kWord.size()) return false;
  for (size_t at = 0; at + kWord.size() <= text.size(); ++at) {
    size_t i = 0;
    while (i < kWord.size() && (text[at + i] | 0x20) == kWord[i]) ++i;
    if (i == kWord.size()) return true;
  }
  return false;
}

class ReplyServer {
 public:
  ReplyServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      std::abort();
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~ReplyServer() {
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }
  ReplyServer(const ReplyServer&) = delete;
  ReplyServer& operator=(const ReplyServer&) = delete;

  uint16_t Port() const { return port_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

  // The replies for the next connections, in turn.
  void SetReplies(std::vector<std::string> replies) {
    std::lock_guard lock(mutex_);
    replies_ = std::move(replies);
    next_ = 0;
  }

 private:
  void Serve() {
    for (;;) {
      const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) return;
      if (ReadRequest(connection)) {
        const std::string reply = NextReply();
        size_t sent = 0;
        while (sent < reply.size()) {
          const ssize_t n = ::send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
          if (n <= 0) break;
          sent += static_cast<size_t>(n);
        }
      }
      ::close(connection);
    }
  }

  std::string NextReply() {
    std::lock_guard lock(mutex_);
    if (replies_.empty()) return {};
    const std::string& reply = replies_[std::min(next_, replies_.size() - 1)];
    ++next_;
    return reply;
  }

  // Reads up to the end of the header block and the body its Content-Length names.
  static bool ReadRequest(int connection) {
    std::string request;
    char buffer[4096];
    size_t end = std::string::npos;
    size_t body = 0;
    for (;;) {
      if (end == std::string::npos) {
        end = request.find("\r\n\r\n");
        if (end != std::string::npos) {
          end += 4;
          const size_t length = request.find("Content-Length:");
          if (length != std::string::npos && length < end) body = std::strtoul(request.c_str() + length + 15, nullptr, 10);
        }
      }
      if (end != std::string::npos && request.size() >= end + body) return true;
      const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      request.append(buffer, static_cast<size_t>(n));
    }
  }

  int listener_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> replies_;
  size_t next_ = 0;
};

}  // namespace vorlane::fuzz
