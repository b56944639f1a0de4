/*
 * Drives one mail send as a strict exchange of commands and replies. Run checks the header fields,
 * connects and hands over to Dialogue, which goes through greeting, log-in, envelope and content
 * and stops at the first step that fails. Text leaves through SendLine and replies arrive through
 * ReadReply, so both handle logging and the last error. A refusal returns false, while a socket
 * failure travels as ComError. Settings, message, clock and error string are references and must
 * outlive the object.
 */
#include "tools/smtp_dialogue.h"

#include <unistd.h>

#include "platform/core/errors.h"
#include "platform/net/socket_errors.h"
#include "tools/base64.h"
#include "tools/mail_date.h"
#include "tools/protocol_log.h"

namespace vorlane {

namespace {

constexpr std::string_view kCrLf = "\r\n";

}  // namespace

std::string LocalHostName() {
  char name[256] = {};
  // One byte is held back from the zeroed array, so even a cut-off name stays terminated.
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  return name;
}

// ".hidden" becomes "..hidden". The closing "." goes through Command instead and stays single.
std::string DotStuffed(std::string_view line) {
  return line.starts_with('.') ? "." + std::string(line) : std::string(line);
}

SmtpDialogue::SmtpDialogue(const SmtpSettings& settings, const MailMessage& message, const Clock& clock,
                           std::string& lastError)
    : settings_(settings), message_(message), clock_(clock), lastError_(lastError), connection_(clock) {}

bool SmtpDialogue::Run() {
  // Checked before connecting, so such a message reaches neither the server nor the log.
  if (HasHeaderLineBreak(message_)) return Fail(kLineBreakInHeader);
  if (settings_.logging) logPath_ = ProtocolLogPath("SMTP.log");
  if (!connection_.Connect(settings_.server, settings_.port, kWaitLimit)) return Fail(smtp_error::kConnect);
  try {
    const bool accepted = Dialogue();
    connection_.Close();
    return accepted;
  } catch (...) {
    connection_.Close();
    throw;
  }
}

bool SmtpDialogue::Dialogue() {
  if (!Greet()) return false;
  // LogIn returns a bare false; the error text is set here for each of its refusals.
  if (settings_.authenticate && !LogIn()) return Fail(smtp_error::kLogin);
  if (!SendEnvelope()) return false;
  if (Command("DATA") != 354) return Fail(smtp_error::kBody);
  if (!SendContent()) return false;
  if (Command(".") != 250) return Fail(smtp_error::kBody);
  // The 250 above already decided the result, so this reply's code is not examined.
  Command("QUIT");
  return true;
}

bool SmtpDialogue::Greet() {
  if (ReadReply().code != 220) return Fail(smtp_error::kGreeting);
  const std::string host = LocalHostName();
  const int code = Command("EHLO " + host);
  // Only 500 leads to HELO; 502 passes as an accepted greeting.
  if (code == 500) return Command("HELO " + host) == 250;  // a refusal leaves the last error
  return code == 250 || code == 502;
}

bool SmtpDialogue::LogIn() {
  ProtocolReply reply;
  SendLine("AUTH LOGIN");
  reply = ReadReply();
  // After(4) skips "334 ", so "334 VXNlcm5hbWU6" decodes to "Username:".
  if (reply.code != 334 || DecodeBase64Text(reply.After(4)) != "Username:") return false;
  SendLine(EncodeBase64Text(settings_.userName));
  reply = ReadReply();
  if (reply.code != 334 || DecodeBase64Text(reply.After(4)) != "Password:") return false;
  return Command(EncodeBase64Text(settings_.password), true) == 235;
}

bool SmtpDialogue::SendEnvelope() {
  if (Command("MAIL FROM: <" + message_.fromAddress + ">") != 250) return Fail(smtp_error::kSender);
  std::vector<std::string_view> recipients;
  for (const MailRecipient& r : message_.to) recipients.push_back(r.address);
  for (const MailRecipient& r : message_.cc) recipients.push_back(r.address);
  for (const std::string& address : message_.bcc) recipients.push_back(address);
  for (const std::string_view address : recipients) {
    const int code = Command("RCPT TO: <" + std::string(address) + ">");
    // One refused recipient ends the send for all of them, before DATA.
    if (code != 250 && code != 251) return Fail(smtp_error::kRecipient);
  }
  return true;
}

bool SmtpDialogue::SendContent() {
  const auto now = clock_.Now();
  MimeContext context;
  context.time = now;
  context.zoneBias = LocalTimeZoneBias(now);
  const ComposedMessage composed = ComposeMessage(message_, context);
  for (const std::string& line : composed.lines) SendLine(DotStuffed(line));
  // Without the closing "." the server drops what it has received.
  if (!composed.Complete()) return Fail(smtp_error::kAttachment);
  return true;
}

void SmtpDialogue::SendLines(std::string_view data, int32_t length) {
  // Tested before the cast, which would turn -1 into a huge width.
  if (length < 1) RaiseError(err::kInvalidCall);
  if (!connection_.IsOpen()) RaiseError(wsa::kNotConnected, SocketErrorText(wsa::kNotConnected));
  for (const std::string& line : SplitIntoLines(data, static_cast<size_t>(length))) SendLine(line);
}

void SmtpDialogue::SendLine(std::string_view text, bool secret) {
  std::string line;
  line.reserve(text.size() + kCrLf.size());
  line.append(text).append(kCrLf);
  // Logged before the write, so a line whose write fails is still on record.
  if (!logPath_.empty()) Log("Tx: " + (secret ? std::string(kMaskedSecret) + std::string(kCrLf) : line));
  try {
    connection_.Write(line, kWritePiece, kWaitLimit);
  } catch (const ComError& error) {
    lastError_ = error.text;
    throw;
  }
}

ProtocolReply SmtpDialogue::ReadReply() {
  std::optional<ProtocolReply> reply;
  try {
    reply = connection_.ReadReply(kWaitLimit);
  } catch (const ComError& error) {
    lastError_ = error.text;
    throw;
  }
  // An empty reply carries kNoReplyCode, which matches none of the expected codes.
  if (!reply) return {};
  if (!logPath_.empty()) Log("Rx: " + reply->text + std::string(kCrLf));
  return *reply;
}

int SmtpDialogue::Command(std::string_view text, bool secret) {
  SendLine(text, secret);
  return ReadReply().code;
}

bool SmtpDialogue::Fail(std::string_view text) {
  lastError_ = text;
  return false;
}

// The result is dropped, so a failing log leaves the send running.
void SmtpDialogue::Log(std::string_view entry) { AppendProtocolLog(logPath_, entry); }

}  // namespace vorlane
