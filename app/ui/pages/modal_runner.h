// How a modal window is shown: exec() in the program; tests install a runner that scripts the
// window instead of entering a modal loop.
#pragma once

#include <string>

class QDialog;

namespace vorlane {

class ModalRunner {
 public:
  virtual ~ModalRunner() = default;
  // Shows the dialog modally until it is closed and returns its result (QDialog::Accepted or
  // Rejected). headlessRefusal is the log line for a platform where nobody can answer.
  virtual int Run(QDialog& dialog, const std::string& headlessRefusal) = 0;
};

// exec(); without a display the window is refused at once with the log line.
class ExecModalRunner final : public ModalRunner {
 public:
  int Run(QDialog& dialog, const std::string& headlessRefusal) override;
};

// Installs the runner and returns the previous one; nullptr restores ExecModalRunner. The caller
// keeps ownership.
ModalRunner* InstallModalRunner(ModalRunner* runner);
int RunModal(QDialog& dialog, const std::string& headlessRefusal);

// Installs a runner for the lifetime of the object, then restores the previous one.
class ScopedModalRunner {
 public:
  explicit ScopedModalRunner(ModalRunner& runner) : previous_(InstallModalRunner(&runner)) {}
  ~ScopedModalRunner() { InstallModalRunner(previous_); }
  ScopedModalRunner(const ScopedModalRunner&) = delete;
  ScopedModalRunner& operator=(const ScopedModalRunner&) = delete;

 private:
  ModalRunner* previous_;
};

}  // namespace vorlane
