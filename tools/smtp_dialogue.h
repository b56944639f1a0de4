// One SMTP send: connect, greeting, EHLO or HELO, optional AUTH LOGIN, envelope, the MIME message
// with dot-stuffing, QUIT. Every command and reply goes to "SMTP.log" while logging is on.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/time/clock.h"
#include "tools/line_connection.h"
#include "tools/mime_message.h"

namespace vorlane {

inline constexpr uint16_t kSmtpPort = 25;

// How a message is sent; copied with the message for a deferred send.
struct SmtpSettings {
  std::string server;
  uint16_t port = kSmtpPort;
  bool authenticate = false;
  std::string userName;
  std::string password;
  bool logging = false;
};

// Last error texts of the dialogue.
namespace smtp_error {
inline constexpr std::string_view kConnect = "Could not connect to server";
inline constexpr std::string_view kGreeting = "No reply from server";
inline constexpr std::string_view kLogin = "Server would not accept authenticated login";
inline constexpr std::string_view kSender = "Server would not accept senders address";
inline constexpr std::string_view kRecipient = "Server would not accept recipients address";
inline constexpr std::string_view kBody = "Error sending body";
inline constexpr std::string_view kAttachment = "Could not find attachment file";
}  // namespace smtp_error

class SmtpDialogue {
 public:
  static constexpr auto kWaitLimit = std::chrono::seconds(20);
  static constexpr size_t kWritePiece = 512;

  // `lastError` is the sender's last error text: a failing step replaces it, some failures leave it.
  SmtpDialogue(const SmtpSettings& settings, const MailMessage& message, const Clock& clock, std::string& lastError);

  // The whole dialogue; true only when the server accepted the message. A socket failure sets the
  // last error to the system's text and raises it as ComError; a log-in prompt that is not Base64
  // raises too. The connection is closed on every way out.
  bool Run();

  // Sends the text in lines of `length` characters, each with CRLF; raises 5 for a length below 1
  // and 10057 when no connection stands.
  void SendLines(std::string_view data, int32_t length);

 private:
  bool Dialogue();
  bool Greet();
  bool LogIn();
  bool SendEnvelope();
  bool SendContent();
  // One line: logged (the password masked), then written with CRLF in pieces.
  void SendLine(std::string_view text, bool secret = false);
  // The next reply; kNoReplyCode when none came in time.
  ProtocolReply ReadReply();
  int Command(std::string_view text, bool secret = false);
  bool Fail(std::string_view text);
  void Log(std::string_view entry);

  const SmtpSettings& settings_;
  const MailMessage& message_;
  const Clock& clock_;
  std::string& lastError_;
  LineConnection connection_;
  std::string logPath_;
};

// The local host name sent with EHLO and HELO.
std::string LocalHostName();

// A line of message content as it goes on the wire: one more "." in front of a leading ".".
std::string DotStuffed(std::string_view line);

}  // namespace vorlane
