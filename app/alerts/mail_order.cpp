/*
 * Turns a mail order into one send and reports the result. SendMail refuses an order without a
 * route or a recipient, then passes the parsed recipients to the system mail program or to the
 * SMTP client. The SMTP path fills in the client, starts the send and, unless it is over already,
 * runs a nested event loop until the client reports the end.
 */
#include "app/alerts/mail_order.h"

#include <memory>

#include "app/alerts/message_loop_wait.h"
#include "app/alerts/server_address.h"
#include "app/alerts/system_mail.h"
#include "platform/core/errors.h"
#include "platform/core/objects.h"
#include "tools/async_smtp.h"

namespace vorlane {
namespace {

constexpr uint16_t kSmtpPort = 25;
constexpr const char* kNoRecipients = "Server would not accept recipients address";

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

MailResult Failed(std::string error, bool attempted = true) {
  return MailResult{.sent = false, .attempted = attempted, .error = std::move(error)};
}

MailResult SendBySMTP(const MailOrder& order, const std::vector<std::string>& recipients) {
  // Marks the stage reached, so that an exception's text names it: a failure while attaching files
  // ends in " on 620".
  int step = 480;
  try {
    // Destroyed before the wait: a send that started has ended and posted its Finish by then.
    MessageLoopWait wait;
    std::unique_ptr<IAsyncSMTP> smtp;
    try {
      smtp = Create<IAsyncSMTP>(kAsyncSmtpProgId);
    } catch (const ComError& e) {
      // Only this error gets its own text; others go on to the outer handler, which adds the step,
      // here 480.
      if (e.number == err::kCannotCreateObject) return Failed("Unable to open Outlook", false);
      throw;
    }
    step = 490;
    smtp->Logging(order.logging);
    step = 500;
    smtp->Reset();
    step = 510;
    const ServerAddress server = SplitServerPort(order.server, kSmtpPort);
    smtp->Server(server.host);
    smtp->Port(server.port);
    if (order.logIn) {
      step = 520;
      smtp->Authenticate(order.userName, order.password);
    }
    step = 530;
    smtp->FromAdd(order.from, kAlertSenderName);
    step = 550;
    for (const std::string& recipient : recipients) smtp->ToAdd(recipient, recipient);
    step = 570;
    smtp->Subject(order.subject);
    step = 580;
    smtp->HighPriority();
    step = 590;
    smtp->Body(order.body);
    step = 620;
    for (const std::string& file : order.attachments) smtp->Attach(file);
    step = 660;
    // Set before the send starts, so that an early end is not missed. The handler only ends the
    // wait; the result is read from Finished below.
    smtp->OnFinished([&wait](bool) { wait.Finish(); });
    bool status = smtp->SendMessage(false);
    if (!smtp->Finished(&status)) wait.Run();
    smtp->Finished(&status);
    if (status) return MailResult{.sent = true, .attempted = true, .error = ""};
    return Failed(smtp->LastError());
  } catch (const ComError& e) {
    // An exception counts as no attempt, unlike a send that ran and failed, which leaves attempted
    // true.
    return Failed(e.text + " on " + std::to_string(step), false);
  } catch (const std::exception& e) {
    return Failed(e.what() + std::string(" on ") + std::to_string(step), false);
  }
}

}  // namespace

// Splits at either separator: "a;;b," gives a and b. After a trailing separator start equals the
// size, where substr still yields an empty piece.
std::vector<std::string> MailRecipients(const std::string& to) {
  std::vector<std::string> recipients;
  size_t start = 0;
  while (start <= to.size()) {
    const size_t end = to.find_first_of(";,", start);
    const std::string piece = Trimmed(to.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (!piece.empty()) recipients.push_back(piece);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return recipients;
}

MailResult SendMail(const MailOrder& order) {
  if (order.route == MailRoute::None) return Failed("No way to send mail is chosen");
  const std::vector<std::string> recipients = MailRecipients(order.to);
  if (recipients.empty()) return Failed(kNoRecipients);
  if (order.route == MailRoute::SystemMail) return SendBySystemMail(order, recipients);
  return SendBySMTP(order, recipients);
}

}  // namespace vorlane
