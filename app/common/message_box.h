// The program's message box: ShowMessage forwards to the installed MessageService, so windows,
// settings and engine code ask questions without knowing whether a person, a script or a rule
// answers. Widgets-free.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "app/common/desktop_log.h"

namespace vorlane {

// Style bits of a message box: buttons, icon and default button add up (292 = Yes/No, question
// icon, second button default).
namespace msgbox {
inline constexpr int32_t kOKOnly = 0;
inline constexpr int32_t kOKCancel = 1;
inline constexpr int32_t kAbortRetryIgnore = 2;
inline constexpr int32_t kYesNoCancel = 3;
inline constexpr int32_t kYesNo = 4;
inline constexpr int32_t kRetryCancel = 5;
inline constexpr int32_t kCancelTryContinue = 6;
inline constexpr int32_t kButtonsMask = 0x0F;

inline constexpr int32_t kCritical = 16;
inline constexpr int32_t kQuestion = 32;
inline constexpr int32_t kExclamation = 48;
inline constexpr int32_t kInformation = 64;
inline constexpr int32_t kIconMask = 0xF0;

inline constexpr int32_t kDefaultButton2 = 256;
inline constexpr int32_t kDefaultButton3 = 512;
inline constexpr int32_t kDefaultButton4 = 768;
inline constexpr int32_t kDefaultButtonMask = 0xF00;

// Answer codes.
inline constexpr int32_t kOK = 1;
inline constexpr int32_t kCancel = 2;
inline constexpr int32_t kAbort = 3;
inline constexpr int32_t kRetry = 4;
inline constexpr int32_t kIgnore = 5;
inline constexpr int32_t kYes = 6;
inline constexpr int32_t kNo = 7;
inline constexpr int32_t kTryAgain = 10;
inline constexpr int32_t kContinue = 11;
}  // namespace msgbox

// The answer codes of the style's buttons, in the order the box shows them.
std::vector<int32_t> MessageButtons(int32_t style);
// What Escape gives: 1 for OK only, 2 when there is Cancel, 7 for Yes/No, 3 for Abort/Retry/Ignore.
int32_t EscapeAnswer(int32_t style);
// The index (0-based) of the default button that the style asks for, within the style's buttons.
size_t DefaultButtonIndex(int32_t style);

struct MessageRequest {
  std::string prompt;
  int32_t style = 0;
  std::string title;             // "" = the application's title
  int32_t timeOutSeconds = 0;    // above 0: the box closes itself after that many seconds
  int32_t answerOnTimeOut = msgbox::kCancel;
};

class MessageService {
 public:
  virtual ~MessageService() = default;
  // Shows the box and returns the answer code, or answerOnTimeOut when the time-out closed it.
  virtual int32_t Show(const MessageRequest& request) = 0;
};

// Installs the service ShowMessage uses and returns the previous one; nullptr restores the
// built-in headless service. The caller keeps ownership.
MessageService* InstallMessageService(MessageService* service);
MessageService& CurrentMessageService();

// Raises ComError 6 when the time-out in milliseconds does not fit 32 bits.
int32_t ShowMessage(const std::string& prompt, int32_t style = msgbox::kOKOnly, const std::string& title = "",
                    int32_t timeOutSeconds = 0, int32_t answerOnTimeOut = msgbox::kCancel);

// Answers at once by rule and logs prompt and answer: the answer on time-out when a time-out is
// given, else what Escape gives. For runs without a display.
class HeadlessMessageService final : public MessageService {
 public:
  // An empty sink logs through DesktopLog.
  explicit HeadlessMessageService(DesktopLogSink sink = {});
  int32_t Show(const MessageRequest& request) override;
  void SetSink(DesktopLogSink sink) { sink_ = std::move(sink); }

 private:
  DesktopLogSink sink_;
};

// Scripted answers for tests: each Show records the request and takes the next queued answer;
// with none queued it answers as the headless service does.
class FakeMessageService final : public MessageService {
 public:
  void QueueAnswer(int32_t answer) { answers_.push_back(answer); }
  int32_t Show(const MessageRequest& request) override;
  const std::vector<MessageRequest>& Requests() const { return requests_; }

 private:
  std::deque<int32_t> answers_;
  std::vector<MessageRequest> requests_;
};

// Installs a service for the lifetime of the object, then restores the previous one.
class ScopedMessageService {
 public:
  explicit ScopedMessageService(MessageService& service) : previous_(InstallMessageService(&service)) {}
  ~ScopedMessageService() { InstallMessageService(previous_); }
  ScopedMessageService(const ScopedMessageService&) = delete;
  ScopedMessageService& operator=(const ScopedMessageService&) = delete;

 private:
  MessageService* previous_;
};

}  // namespace vorlane
