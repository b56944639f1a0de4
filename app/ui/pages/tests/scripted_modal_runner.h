// A modal runner for tests: shows the window without a modal loop, runs the next queued script on
// it and closes it as Escape would when the script left it open.
#pragma once

#include <QDialog>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/pages/modal_runner.h"

namespace vorlane::testing {

class ScriptedModalRunner final : public ModalRunner {
 public:
  using Script = std::function<void(QDialog&)>;

  void Queue(Script script) { scripts_.push_back(std::move(script)); }

  int Run(QDialog& dialog, const std::string& headlessRefusal) override {
    shown.push_back(headlessRefusal);
    dialog.setModal(true);
    dialog.show();
    if (!scripts_.empty()) {
      Script script = std::move(scripts_.front());
      scripts_.pop_front();
      script(dialog);
    }
    if (dialog.isVisible()) dialog.reject();
    return dialog.result();
  }

  // The headless refusal line of every window shown, in order.
  std::vector<std::string> shown;

 private:
  std::deque<Script> scripts_;
};

}  // namespace vorlane::testing
