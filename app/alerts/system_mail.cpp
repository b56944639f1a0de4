/*
 * Sends one mail through the system's sendmail program. The order is composed into header and body
 * lines, which the program reads as its input while a nested event loop waits for its end. The
 * time limit only kills the program, so a timeout ends the loop the same way as a normal exit. The
 * exit status decides the result.
 */
#include "app/alerts/system_mail.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include "app/alerts/mail_program.h"
#include "platform/time/clock.h"
#include "tools/mail_date.h"
#include "tools/mime_message.h"

namespace vorlane {
namespace {

MailMessage MessageOf(const MailOrder& order, const std::vector<std::string>& recipients) {
  MailMessage message;
  message.fromAddress = order.from;
  message.fromName = kAlertSenderName;
  for (const std::string& r : recipients) message.to.push_back({r, r});
  message.subject = order.subject;
  message.urgent = true;
  message.body = order.body;
  message.attachments = order.attachments;
  return message;
}

// The composed lines as the mail program reads them, without a From header when no sender is set
// (the mail program then names the local user).
std::string InputText(const ComposedMessage& composed, bool withFrom) {
  std::string text;
  bool inHeaders = true;
  for (const std::string& line : composed.lines) {
    // The first empty line ends the headers, so a body line that starts with "From:" is kept.
    if (line.empty()) inHeaders = false;
    if (inHeaders && !withFrom && line.rfind("From:", 0) == 0) continue;
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace

MailResult SendBySystemMail(const MailOrder& order, const std::vector<std::string>& recipients) {
  const MailMessage message = MessageOf(order, recipients);
  // A line break inside a header value would start a new header line, so such a mail is refused
  // before it is composed.
  if (HasHeaderLineBreak(message)) return {.sent = false, .attempted = true, .error = std::string(kLineBreakInHeader)};
  MimeContext context;
  context.time = SystemClock::Instance().Now();
  context.zoneBias = LocalTimeZoneBias(context.time);
  const ComposedMessage composed = ComposeMessage(message, context);
  if (!composed.Complete()) return {.sent = false, .attempted = true, .error = "Could not find attachment file"};

  MailProgram program;
  // With "-t" the program takes the recipients from the message headers; "-oi" keeps a line with a
  // single dot from ending the message.
  if (!program.Start({order.sendmailPath, "-t", "-oi"}, InputText(composed, !order.from.empty())).empty()) {
    return {.sent = false, .attempted = true, .error = "Unable to start " + order.sendmailPath};
  }
  QEventLoop loop;
  QSocketNotifier ended(program.EndDescriptor(), QSocketNotifier::Read);
  QObject::connect(&ended, &QSocketNotifier::activated, &loop, [&] {
    // The descriptor stays readable once the program has ended, so the notifier would fire again.
    // It must also be off before Reap closes the descriptor.
    ended.setEnabled(false);
    loop.quit();
  });
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, [&program] { program.Kill(); });
  limit.start(kSystemMailLimitSeconds * 1000);
  loop.exec();
  limit.stop();
  // A program killed by the time limit gives 128 + 9 = 137 here, which then appears in the error
  // text.
  const int status = program.Reap();
  if (status != 0) {
    return {.sent = false, .attempted = true, .error = "sendmail rejected the email (exit status " + std::to_string(status) + ")"};
  }
  return {.sent = true, .attempted = true, .error = ""};
}

}  // namespace vorlane
