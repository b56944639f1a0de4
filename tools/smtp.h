// The mail engine: collects one message and sends it over SMTP on request.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/time/clock.h"
#include "tools/mime_message.h"
#include "tools/smtp_dialogue.h"

namespace vorlane {

class SMTP {
 public:
  explicit SMTP(const Clock& clock = SystemClock::Instance()) : clock_(&clock) {}

  // Appends the dialogue to "SMTP.log" in the program folder while on.
  bool Logging() const { return settings_.logging; }
  void Logging(bool on) { settings_.logging = on; }
  // Empties the recipients, attachments, sender address, subject and body, and clears the urgent
  // and log-in flags; keeps the server, port, sender name, credentials, last error and logging.
  void Reset();
  void Server(std::string serverAdd) { settings_.server = std::move(serverAdd); }
  // Sets the log-in flag and stores the credentials for AUTH LOGIN.
  void Authenticate(std::string userName, std::string password);
  void FromAdd(std::string address, std::string descrip);
  void ToAdd(std::string address, std::string descrip);
  void CopyAdd(std::string address, std::string descrip);
  void BlindCopyAdd(std::string address);
  void Subject(std::string text) { message_.subject = std::move(text); }
  void HighPriority() { message_.urgent = true; }
  void Body(std::string text) { message_.body = std::move(text); }
  // Appends the path of a file; it is read when the message is sent.
  void Attach(std::string file) { message_.attachments.push_back(std::move(file)); }
  // Runs the whole dialogue over a new connection; true only when the server accepted the
  // message. A socket failure, or a log-in prompt that is not Base64, raises ComError.
  bool SendMessage();
  // Whether received text holds a complete reply.
  bool IsComplete(std::string_view data) const;
  // Sends the text in lines of `length` characters during a send; raises when none runs.
  std::string SendLines(std::string_view data, int32_t length);
  std::string LastError() const { return lastError_; }

  // The server's port (25 unless a test or a local relay needs another).
  uint16_t Port() const { return settings_.port; }
  void Port(uint16_t port) { settings_.port = port; }

  const SmtpSettings& Settings() const { return settings_; }
  const MailMessage& Message() const { return message_; }

 private:
  const Clock* clock_;
  SmtpSettings settings_;
  MailMessage message_;
  std::string lastError_;
  SmtpDialogue* active_ = nullptr;  // the send in progress
};

}  // namespace vorlane
