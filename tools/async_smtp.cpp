#include "tools/async_smtp.h"

#include "platform/core/objects.h"

namespace vorlane {

AsyncSMTP::AsyncSMTP(const Clock& clock) : clock_(clock), mailer_(clock) {}

AsyncSMTP::~AsyncSMTP() {
  if (!worker_.joinable()) return;
  // Released from its own finish callback: the send is over, so the thread may run out alone.
  if (worker_.get_id() == std::this_thread::get_id()) {
    worker_.detach();
  } else {
    worker_.join();
  }
}

bool AsyncSMTP::SendMessage(bool immediately) {
  {
    std::lock_guard lock(mutex_);
    if (sending_) return false;
    sending_ = true;
  }
  // A worker that has cleared the flag may still be in its callback.
  if (worker_.joinable()) worker_.join();
  if (immediately) return SendNow();
  try {
    StartDeferred();
  } catch (...) {
    std::lock_guard lock(mutex_);
    sending_ = false;
    throw;
  }
  return true;
}

bool AsyncSMTP::SendNow() {
  struct ClearSending {
    AsyncSMTP& self;
    ~ClearSending() {
      std::lock_guard lock(self.mutex_);
      self.sending_ = false;
    }
  } clear{*this};
  return Send(mailer_.Settings(), mailer_.Message());
}

void AsyncSMTP::StartDeferred() {
  // Held until the thread is stored: the worker takes the lock first (in Send), so it cannot end,
  // nor its callback release the object, before then.
  std::lock_guard lock(mutex_);
  worker_ = std::thread([this, settings = mailer_.Settings(), message = mailer_.Message(),
                         callback = onFinished_] {
    bool status = false;
    try {
      status = Send(settings, message);
    } catch (...) {
      status = false;  // a dialogue that raised counts as a failed send
    }
    {
      std::lock_guard lock(mutex_);
      lastStatus_ = status;
      sending_ = false;
    }
    if (callback) callback(status);
  });
}

bool AsyncSMTP::Send(const SmtpSettings& settings, const MailMessage& message) {
  std::string lastError = LastError();  // under the lock
  struct StoreError {
    AsyncSMTP& self;
    std::string& text;
    ~StoreError() {
      std::lock_guard lock(self.mutex_);
      self.lastError_ = text;
    }
  } store{*this, lastError};
  return SmtpDialogue(settings, message, clock_, lastError).Run();
}

bool AsyncSMTP::Finished(bool* status) {
  std::lock_guard lock(mutex_);
  if (status != nullptr) *status = lastStatus_;
  return !sending_;
}

std::string AsyncSMTP::LastError() {
  std::lock_guard lock(mutex_);
  return lastError_;
}

void RegisterAsyncSMTP() {
  Register<IAsyncSMTP>(kAsyncSmtpProgId, [] { return std::make_unique<AsyncSMTP>(); });
}

}  // namespace vorlane
