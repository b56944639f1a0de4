#include "app/alerts/system_mail.h"

#include <signal.h>

#include <QProcess>
#include <QTimer>

#include "app/alerts/message_loop_wait.h"
#include "platform/clock.h"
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
  if (HasHeaderLineBreak(message)) return {.sent = false, .attempted = true, .error = std::string(kLineBreakInHeader)};
  MimeContext context;
  context.time = SystemClock::Instance().Now();
  context.zoneBias = LocalTimeZoneBias(context.time);
  const ComposedMessage composed = ComposeMessage(message, context);
  if (!composed.Complete()) return {.sent = false, .attempted = true, .error = "Could not find attachment file"};

  MessageLoopWait wait;
  QProcess process;
  process.setProgram(QString::fromStdString(order.sendmailPath));
  process.setArguments({"-t", "-oi"});
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  bool startFailed = false;
  QObject::connect(&process, &QProcess::finished, [&wait] { wait.Finish(); });
  QObject::connect(&process, &QProcess::errorOccurred, [&](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) {
      startFailed = true;
      wait.Finish();
    }
  });
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, [&process] {
    const qint64 pid = process.processId();
    if (pid > 0) ::kill(static_cast<pid_t>(pid), SIGKILL);
  });
  process.start(QIODevice::WriteOnly);
  if (!startFailed) {
    const std::string input = InputText(composed, !order.from.empty());
    process.write(input.data(), static_cast<qint64>(input.size()));
    process.closeWriteChannel();
    limit.start(kSystemMailLimitSeconds * 1000);
  }
  wait.Run();
  limit.stop();
  if (startFailed) return {.sent = false, .attempted = true, .error = "Unable to start " + order.sendmailPath};
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    const int status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 128 + SIGKILL;
    return {.sent = false, .attempted = true, .error = "sendmail rejected the email (exit status " + std::to_string(status) + ")"};
  }
  return {.sent = true, .attempted = true, .error = ""};
}

}  // namespace vorlane
