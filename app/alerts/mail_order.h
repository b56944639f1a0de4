// One e-mail as the alert job and the e-mail page's test send it, and the sending itself, which
// touches no counter, trigger or log.
#pragma once

#include <string>
#include <vector>

namespace vorlane {

enum class MailRoute {
  None,        // neither way is chosen
  SMTP,        // straight to the mail server (AsyncSMTP)
  SystemMail,  // the system's mail program (sendmail)
};

struct MailOrder {
  MailRoute route = MailRoute::None;
  std::string server;  // "host" or "host:port"
  bool logIn = false;
  std::string userName;
  std::string password;
  std::string from;  // sender address; may be empty
  std::string to;    // recipients separated by ";" or ","
  std::string subject;
  std::string body;
  std::vector<std::string> attachments;  // full paths
  bool logging = false;  // protocol log "SMTP.log"
  std::string sendmailPath = "/usr/sbin/sendmail";
};

// The sender's display name of every alert mail.
inline constexpr const char* kAlertSenderName = "Vorlane Security";

struct MailResult {
  bool sent = false;
  // False when an error ended the send before it was attempted as a whole (the alert job then
  // counts no attempt).
  bool attempted = true;
  std::string error;  // the text after "Error sending Email: "; empty when sent
};

// The recipients of the text: pieces between ";" and ",", trimmed of blanks, empty ones skipped.
std::vector<std::string> MailRecipients(const std::string& to);

// Sends the mail. The SMTP route and the system mail route each wait while window messages run.
MailResult SendMail(const MailOrder& order);

}  // namespace vorlane
