/*
 * Opens and closes a dial-up connection through a Dialer, with the dial, the hang-up and the state
 * queries run on a worker. Connect dials only when the entry has no connection yet, while a timer
 * aborts a dial that takes too long. It leaves entry_ and IConnected behind for Connected and
 * Disconnect.
 */
#include "app/alerts/ras.h"

#include <algorithm>
#include <chrono>

#include "app/alerts/worker_calls.h"
#include "platform/text/text_compare.h"

namespace vorlane {

RAS::RAS(Dialer& dialer, std::unique_ptr<EngineTimer> limitTimer)
    : dialer_(dialer),
      limitTimer_(limitTimer ? std::move(limitTimer) : MakeQtEngineTimer(std::chrono::seconds(kDialLimitSeconds))) {
  limitTimer_->SetInterval(std::chrono::seconds(kDialLimitSeconds));
  limitTimer_->Tick = [this] {
    // Disabled first, so that the timer fires once for a dial.
    limitTimer_->SetEnabled(false);
    dialer_.Abort();
  };
}

RAS::~RAS() = default;

std::vector<std::string> RAS::FillList() {
  std::vector<std::string> names = dialer_.Entries();
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return CaseInsensitiveLess()(a, b); });
  return names;
}

bool RAS::Connect(const std::string& entry) {
  Connecting = true;
  entry_ = entry;
  WorkerCalls worker;
  bool standing = false;
  worker.Call([&] { standing = dialer_.IsConnected(entry); });
  if (!standing) {
    if (Status) Status("Dialling " + entry);
    DialOutcome outcome;
    limitTimer_->SetEnabled(true);
    worker.Call([&] { outcome = dialer_.Connect(entry, kDialLimitSeconds); });
    limitTimer_->SetEnabled(false);
    // Set after a dial whatever its outcome, so Disconnect then hangs up after a failed one too.
    IConnected = true;
    lastError_ = outcome.error;
    if (Status) Status(outcome.connected ? "Connected" : "Disconnected");
    // The result comes from asking again, not from the outcome of the dial.
    worker.Call([&] { standing = dialer_.IsConnected(entry); });
  }
  Connecting = false;
  return standing;
}

void RAS::Disconnect() {
  if (!IConnected) return;
  WorkerCalls worker;
  worker.Call([&] { dialer_.HangUp(entry_); });
  IConnected = false;
}

bool RAS::Connected() {
  bool standing = false;
  WorkerCalls worker;
  worker.Call([&] { standing = dialer_.IsConnected(entry_); });
  return standing;
}

}  // namespace vorlane
