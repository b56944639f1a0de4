/*
 * Answers message requests through one installed service, with a headless one standing in while
 * none is installed. ShowMessage checks the time-out, packs its arguments into a MessageRequest
 * and returns whatever code the current service gives. The headless service and a fake without
 * queued answers share RuleAnswer, so both decide alike from time-out and style. The installed
 * pointer is borrowed, so a service must be uninstalled before it is destroyed.
 */
#include "app/common/message_box.h"

#include <limits>

#include "platform/core/errors.h"

namespace vorlane {
namespace {

// Returned by reference so that InstallMessageService can assign to the same static that
// CurrentMessageService reads.
MessageService*& Installed() {
  static MessageService* service = nullptr;
  return service;
}

// Prompts may hold line breaks; a log line should not.
std::string OneLine(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // CR LF counts as one break, so "a\r\nb" becomes "a / b", while two line feeds in a row give
      // two separators.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      line += " / ";
    } else {
      line += c;
    }
  }
  return line;
}

// The caption of the button that gives the answer, without its access key.
std::string AnswerWord(int32_t answer) {
  using namespace msgbox;
  switch (answer) {
    case kOK: return "OK";
    case kCancel: return "Cancel";
    case kAbort: return "Abort";
    case kRetry: return "Retry";
    case kIgnore: return "Ignore";
    case kYes: return "Yes";
    case kNo: return "No";
    case kTryAgain: return "Try Again";
    case kContinue: return "Continue";
    default: return std::to_string(answer);
  }
}

// A time-out outranks the style: Yes/No without one gives 7, but with 30 seconds and the default
// answerOnTimeOut it gives 2, although that box has no Cancel button.
int32_t RuleAnswer(const MessageRequest& request) {
  return request.timeOutSeconds > 0 ? request.answerOnTimeOut : EscapeAnswer(request.style);
}

}  // namespace

std::vector<int32_t> MessageButtons(int32_t style) {
  using namespace msgbox;
  switch (style & kButtonsMask) {
    case kOKCancel: return {kOK, kCancel};
    case kAbortRetryIgnore: return {kAbort, kRetry, kIgnore};
    case kYesNoCancel: return {kYes, kNo, kCancel};
    case kYesNo: return {kYes, kNo};
    case kRetryCancel: return {kRetry, kCancel};
    case kCancelTryContinue: return {kCancel, kTryAgain, kContinue};
    default: return {kOK};
  }
}

int32_t EscapeAnswer(int32_t style) {
  using namespace msgbox;
  const auto buttons = MessageButtons(style);
  for (int32_t b : buttons) {
    if (b == kCancel) return kCancel;
  }
  // Only styles without a Cancel button get this far.
  switch (style & kButtonsMask) {
    case kYesNo: return kNo;
    case kAbortRetryIgnore: return kAbort;
    default: return kOK;
  }
}

size_t DefaultButtonIndex(int32_t style) {
  // Style 292 holds 256, which shifts down to index 1, the No of Yes/No. Style 516 asks for index
  // 2 of two buttons and falls back to 0.
  const size_t wanted = static_cast<size_t>((style & msgbox::kDefaultButtonMask) >> 8);
  const size_t count = MessageButtons(style).size();
  return wanted < count ? wanted : 0;
}

MessageService* InstallMessageService(MessageService* service) {
  MessageService* previous = Installed();
  Installed() = service;
  return previous;
}

MessageService& CurrentMessageService() {
  static HeadlessMessageService fallback;
  return Installed() ? *Installed() : fallback;
}

int32_t ShowMessage(const std::string& prompt, int32_t style, const std::string& title, int32_t timeOutSeconds,
                    int32_t answerOnTimeOut) {
  // Widened before multiplying so the check itself cannot overflow: 2147483 seconds still pass,
  // 2147484 raise the error.
  const int64_t ms = static_cast<int64_t>(timeOutSeconds) * 1000;
  if (ms > std::numeric_limits<int32_t>::max() || ms < std::numeric_limits<int32_t>::min()) {
    RaiseError(err::kOverflow);
  }
  return CurrentMessageService().Show(MessageRequest{prompt, style, title, timeOutSeconds, answerOnTimeOut});
}

HeadlessMessageService::HeadlessMessageService(DesktopLogSink sink) : sink_(std::move(sink)) {}

int32_t HeadlessMessageService::Show(const MessageRequest& request) {
  const int32_t answer = RuleAnswer(request);
  std::string line = "Message";
  if (!request.title.empty()) line += " \"" + OneLine(request.title) + "\"";
  line += ": " + OneLine(request.prompt) + " - answered " + AnswerWord(answer);
  if (sink_) {
    sink_(line);
  } else {
    DesktopLog(line);
  }
  return answer;
}

int32_t FakeMessageService::Show(const MessageRequest& request) {
  // Recorded before the answer is chosen, so requests answered by rule are listed too.
  requests_.push_back(request);
  if (answers_.empty()) return RuleAnswer(request);
  const int32_t answer = answers_.front();
  answers_.pop_front();
  return answer;
}

}  // namespace vorlane
