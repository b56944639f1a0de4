// Dial-up connections by name: the entries that can be dialled, whether one stands, dialling it
// and hanging up. Connect blocks and may run on a worker thread; Abort ends it from another.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace vorlane {

struct DialOutcome {
  bool connected = false;
  std::string error;  // the dialer's text when the dial failed
};

class Dialer {
 public:
  virtual ~Dialer() = default;
  virtual std::vector<std::string> Entries() = 0;
  virtual bool IsConnected(const std::string& name) = 0;
  // Dials the entry, waiting at most limitSeconds for the dialer's own outcome.
  virtual DialOutcome Connect(const std::string& name, int limitSeconds) = 0;
  // Ends a Connect in progress at once (its outcome: not connected).
  virtual void Abort() = 0;
  virtual void HangUp(const std::string& name) = 0;
};

// NetworkManager's command-line client "nmcli", found on PATH, run with argument lists:
// "connection show", "connection up id NAME" (with "--wait"), "connection down id NAME".
class NmcliDialer final : public Dialer {
 public:
  std::vector<std::string> Entries() override;
  bool IsConnected(const std::string& name) override;
  DialOutcome Connect(const std::string& name, int limitSeconds) override;
  void Abort() override;
  void HangUp(const std::string& name) override;

 private:
  std::mutex mutex_;
  int running_ = 0;  // process id of the dial in progress, 0 when none
  bool aborted_ = false;
};

// A dialer for tests: entries and outcomes are set; Connect returns at once unless held, in which
// case it waits until Release or Abort.
class FakeDialer final : public Dialer {
 public:
  std::vector<std::string> entries;
  std::vector<std::string> connected;  // entries whose connection stands
  DialOutcome outcome{.connected = true, .error = ""};
  bool hold = false;
  // Called on the dialling thread as Connect starts.
  std::function<void()> onConnect;

  std::vector<std::string> Entries() override { return entries; }
  bool IsConnected(const std::string& name) override;
  DialOutcome Connect(const std::string& name, int limitSeconds) override;
  void Abort() override;
  void HangUp(const std::string& name) override;
  void Release();

  std::atomic<int> dials{0};
  std::atomic<int> hangUps{0};

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool released_ = false;
  bool aborted_ = false;
};

}  // namespace vorlane
