/*
 * Collects a message and its settings through small setters and runs a new SmtpDialogue over them
 * for each send. The dialogue works on references to these members, and active_ points to it only
 * while SendMessage runs, which is what lets SendLines reach the open connection.
 */
#include "tools/smtp.h"

#include "platform/core/errors.h"
#include "platform/net/socket_errors.h"
#include "tools/reply_reader.h"

namespace vorlane {

void SMTP::Reset() {
  // Saved first, because the assignment below replaces the whole message.
  const std::string fromName = std::move(message_.fromName);
  message_ = MailMessage{};
  message_.fromName = fromName;
  settings_.authenticate = false;
}

void SMTP::Authenticate(std::string userName, std::string password) {
  settings_.authenticate = true;
  settings_.userName = std::move(userName);
  settings_.password = std::move(password);
}

void SMTP::FromAdd(std::string address, std::string descrip) {
  message_.fromAddress = std::move(address);
  message_.fromName = std::move(descrip);
}

void SMTP::ToAdd(std::string address, std::string descrip) {
  message_.to.push_back({std::move(address), std::move(descrip)});
}

void SMTP::CopyAdd(std::string address, std::string descrip) {
  message_.cc.push_back({std::move(address), std::move(descrip)});
}

void SMTP::BlindCopyAdd(std::string address) { message_.bcc.push_back(std::move(address)); }

bool SMTP::SendMessage() {
  SmtpDialogue dialogue(settings_, message_, *clock_, lastError_);
  active_ = &dialogue;
  // The destructor clears active_ even when Run raises, so no pointer to the local dialogue is
  // left behind.
  struct Done {
    SmtpDialogue*& active;
    ~Done() { active = nullptr; }
  } done{active_};
  return dialogue.Run();
}

bool SMTP::IsComplete(std::string_view data) const { return IsCompleteReply(data); }

std::string SMTP::SendLines(std::string_view data, int32_t length) {
  if (active_ == nullptr) RaiseError(wsa::kNotConnected, SocketErrorText(wsa::kNotConnected));
  active_->SendLines(data, length);
  return "";
}

}  // namespace vorlane
