// SIGTERM and SIGINT turned into a call on the user-interface thread: the handlers write the
// signal number to a pipe that a socket notifier reads.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace vorlane {

class ShutdownSignals final : public QObject {
 public:
  // Installs the handlers; one object at a time. onSignal gets the signal number.
  explicit ShutdownSignals(std::function<void(int signal)> onSignal);
  // Restores the default handlers.
  ~ShutdownSignals() override;

 private:
  void ReadPipe();

  std::function<void(int)> onSignal_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace vorlane
