// What ScriptedHttpServer answers on one path: a list of steps played in order, then the
// connection closes (unless the script keeps it open for the next request).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vorlane::testpeers {

class HttpScript {
 public:
  struct Step {
    enum class Kind { Send, Gate, Stall, EndlessBody, Reset };
    Kind kind;
    std::string data;  // bytes for Send, the gate's name for Gate
  };

  // A whole reply with a Content-Length header; the connection stays open for further requests.
  static HttpScript Reply(const std::string& statusLine, const std::vector<std::string>& headers = {},
                          const std::string& body = "", const std::string& lineEnd = "\r\n");

  // The status line sent verbatim, each header line, then the empty line, all ended by lineEnd.
  HttpScript& SendHead(const std::string& statusLine, const std::vector<std::string>& headers = {},
                       const std::string& lineEnd = "\r\n");
  HttpScript& Send(std::string bytes);
  // The bytes in separate writes, cut at the given offsets (ascending).
  HttpScript& SendSplit(const std::string& bytes, const std::vector<size_t>& splitPoints);
  // Waits until the test opens the named gate (or the server stops).
  HttpScript& WaitGate(std::string name);
  // Sends nothing more and waits until the client goes away (or the server stops).
  HttpScript& Stall();
  // Writes body bytes until the client goes away.
  HttpScript& EndlessBody();
  // Ends the connection with a reset instead of a close.
  HttpScript& Reset();
  // Answers "401 Unauthorized" with a Basic challenge until a request carries these credentials.
  HttpScript& RequireBasic(std::string user, std::string password);
  // Keep the connection for another request after the steps; otherwise it is closed.
  HttpScript& KeepOpen(bool keep = true);

  const std::vector<Step>& Steps() const { return steps_; }
  bool KeepsOpen() const { return keepOpen_; }
  // The Authorization value that passes RequireBasic, if any.
  std::optional<std::string> RequiredAuthorization() const;

 private:
  std::vector<Step> steps_;
  bool keepOpen_ = false;
  std::optional<std::string> user_;
  std::string password_;
};

std::string Base64(const std::string& bytes);

}  // namespace vorlane::testpeers
