// The system mail route: the message composed here and handed to the mail program
// ("sendmail -t -oi"), which reads the recipients from its headers.
#pragma once

#include <string>
#include <vector>

#include "app/alerts/mail_order.h"

namespace vorlane {

// Seconds the mail program may take before it is killed.
inline constexpr int kSystemMailLimitSeconds = 60;

// Pipes the message to order.sendmailPath and waits, letting window messages run, for its exit.
MailResult SendBySystemMail(const MailOrder& order, const std::vector<std::string>& recipients);

}  // namespace vorlane
