/*
 * Routes a modal dialog to the one runner installed for the process, or to exec() when none is.
 */
#include "app/ui/pages/modal_runner.h"

#include <QDialog>

#include "app/common/desktop_log.h"
#include "app/ui/services/desktop_services.h"

namespace vorlane {
namespace {

// The local static is initialised on first use, so the order of static initialisation does not
// matter.
ModalRunner*& Installed() {
  static ModalRunner* runner = nullptr;
  return runner;
}

}  // namespace

int ExecModalRunner::Run(QDialog& dialog, const std::string& headlessRefusal) {
  // Checked before exec(), which would wait for an answer nobody can give.
  if (IsHeadlessPlatform()) {
    DesktopLog(headlessRefusal);
    dialog.done(QDialog::Rejected);
    return QDialog::Rejected;
  }
  return dialog.exec();
}

ModalRunner* InstallModalRunner(ModalRunner* runner) {
  ModalRunner* previous = Installed();
  Installed() = runner;
  return previous;
}

int RunModal(QDialog& dialog, const std::string& headlessRefusal) {
  if (ModalRunner* runner = Installed()) return runner->Run(dialog, headlessRefusal);
  ExecModalRunner exec;
  return exec.Run(dialog, headlessRefusal);
}

}  // namespace vorlane
