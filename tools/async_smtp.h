// The creatable mail sender: fills one SMTP message and sends it at once or on a worker thread
// while the caller polls Finished. Created by name through the object registry.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/time/clock.h"
#include "tools/smtp.h"

namespace vorlane {

inline constexpr std::string_view kAsyncSmtpProgId = "VorlaneTools.AsyncSMTP";

// Members in slot order; Port and OnFinished are additions at the end.
class IAsyncSMTP {
 public:
  virtual ~IAsyncSMTP() = default;

  virtual void Reset() = 0;
  virtual void Logging(bool on) = 0;
  virtual void Server(const std::string& serverAdd) = 0;
  virtual void Authenticate(const std::string& userName, const std::string& password) = 0;
  virtual void FromAdd(const std::string& address, const std::string& descrip) = 0;
  virtual void ToAdd(const std::string& address, const std::string& descrip) = 0;
  virtual void CopyAdd(const std::string& address, const std::string& descrip) = 0;
  virtual void BlindCopyAdd(const std::string& address) = 0;
  virtual void Subject(const std::string& text) = 0;
  virtual void HighPriority() = 0;
  virtual void Body(const std::string& text) = 0;
  virtual void Attach(const std::string& file) = 0;
  // Immediately: runs the dialogue on the caller's thread and returns its result; errors reach
  // the caller. Otherwise: starts the dialogue on a worker thread on a copy of the message and
  // settings and returns true. While a send runs, either kind returns false and changes nothing.
  virtual bool SendMessage(bool immediately = true) = 0;
  // True when no send runs; `status` (when given) receives the result of the last deferred send.
  virtual bool Finished(bool* status = nullptr) = 0;
  virtual std::string LastError() = 0;

  virtual void Port(uint16_t port) = 0;
  // Called once on the worker thread at the end of each deferred send, after Finished turned
  // true, with the send's result. It must not call back into the object.
  virtual void OnFinished(std::function<void(bool)> callback) = 0;
};

class AsyncSMTP final : public IAsyncSMTP {
 public:
  explicit AsyncSMTP(const Clock& clock = SystemClock::Instance());
  // Waits for a deferred send that has started, so its mail still goes out; the dialogue's own
  // time limits bound the wait.
  ~AsyncSMTP() override;
  AsyncSMTP(const AsyncSMTP&) = delete;
  AsyncSMTP& operator=(const AsyncSMTP&) = delete;

  void Reset() override { mailer_.Reset(); }
  void Logging(bool on) override { mailer_.Logging(on); }
  void Server(const std::string& serverAdd) override { mailer_.Server(serverAdd); }
  void Authenticate(const std::string& userName, const std::string& password) override {
    mailer_.Authenticate(userName, password);
  }
  void FromAdd(const std::string& address, const std::string& descrip) override { mailer_.FromAdd(address, descrip); }
  void ToAdd(const std::string& address, const std::string& descrip) override { mailer_.ToAdd(address, descrip); }
  void CopyAdd(const std::string& address, const std::string& descrip) override { mailer_.CopyAdd(address, descrip); }
  void BlindCopyAdd(const std::string& address) override { mailer_.BlindCopyAdd(address); }
  void Subject(const std::string& text) override { mailer_.Subject(text); }
  void HighPriority() override { mailer_.HighPriority(); }
  void Body(const std::string& text) override { mailer_.Body(text); }
  void Attach(const std::string& file) override { mailer_.Attach(file); }
  bool SendMessage(bool immediately = true) override;
  bool Finished(bool* status = nullptr) override;
  std::string LastError() override;
  void Port(uint16_t port) override { mailer_.Port(port); }
  void OnFinished(std::function<void(bool)> callback) override { onFinished_ = std::move(callback); }

 private:
  bool SendNow();
  void StartDeferred();
  // One dialogue on copies; the last error goes in and comes back under the lock.
  bool Send(const SmtpSettings& settings, const MailMessage& message);

  const Clock& clock_;
  SMTP mailer_;  // filled by the caller's thread only
  std::function<void(bool)> onFinished_;

  std::mutex mutex_;
  bool sending_ = false;
  bool lastStatus_ = false;
  std::string lastError_;

  std::thread worker_;
};

// Registers AsyncSMTP under "VorlaneTools.AsyncSMTP".
void RegisterAsyncSMTP();

}  // namespace vorlane
