// Pictures of the password page in its host, the restore password prompt and the security page
// hosted alone. Usage: vorlane-pages-shots OUTPUT_FOLDER
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>

#include "app/settings/settings.h"
#include "app/ui/pages/modal_runner.h"
#include "app/ui/pages/password_prompt.h"
#include "app/ui/pages/security_pages.h"
#include "app/ui/pages/settings_form.h"
#include "platform/files.h"

namespace {

// Runs five rounds of pending events first, because no event loop is running and the window's
// layout must settle before the grab. The picture's size is printed even if the write fails; only
// the return value tells whether the PNG was stored.
bool Save(QWidget& window, const std::string& path) {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  const QPixmap shot = window.grab();
  const bool saved = !shot.isNull() && shot.save(QString::fromStdString(path), "PNG");
  std::printf("%s: %dx%d\n", path.c_str(), shot.width(), shot.height());
  return saved;
}

// Shows each modal window, photographs it and closes it.
class PhotographingRunner final : public vorlane::ModalRunner {
 public:
  // Run reports through the caller's flag, which must outlive the runner, because its own return
  // value is already the dialog's result.
  PhotographingRunner(std::string path, bool& saved) : path_(std::move(path)), saved_(saved) {}
  int Run(QDialog& dialog, const std::string&) override {
    dialog.show();
    if (auto* box = dialog.findChild<QLineEdit*>("PasswordBox")) box->setText("secret");
    saved_ = Save(dialog, path_);
    // Ends the dialog as cancelled, so Run returns the rejected result without an event loop.
    dialog.reject();
    return dialog.result();
  }

 private:
  std::string path_;
  bool& saved_;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace vorlane;
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorlane-pages-shots OUTPUT_FOLDER\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  QApplication app(argc, argv);
  if (!MakePath(folder)) return 1;
  RegisterSecurityPages();
  Settings settings;
  settings.SecurityAskShutDown = true;
  settings.SecurityPassword = "secret";
  PageServices services{.settings = &settings};
  bool ok = true;

  {
    SettingsForm host(services);
    host.Load("SecurityPasswordSet", 0);
    // Save stands left of && so that this picture is taken even after an earlier failure.
    ok = Save(host, folder + "settings-page-host.png") && ok;
  }
  {
    SettingsForm host(services);
    host.Load("SecuritySet", 0);
    ok = Save(host, folder + "security-page.png") && ok;
  }
  {
    // Starts false, so a prompt that never reaches the runner makes the program exit with 1.
    bool saved = false;
    PhotographingRunner runner(folder + "password-prompt.png", saved);
    ScopedModalRunner scoped(runner);
    PasswordPrompt::Ask("", settings.SecurityPassword, "Please enter the password to restore Vorlane");
    ok = saved && ok;
  }
  return ok ? 0 : 1;
}
