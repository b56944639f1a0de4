// Pictures of the password page in its host, the restore password prompt, the security page and the
// web server page hosted alone, and the connection, video, audio, advanced and page template pages
// in their hosts. Usage: vorlane-pages-shots OUTPUT_FOLDER
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>

#include "app/engine/tests/engine_fakes.h"
#include "app/settings/settings.h"
#include "capture/capture_types.h"
#include "platform/net/dialer/dialer.h"
#include "app/ui/forms/fit_captions.h"
#include "app/ui/pages/web_pages.h"
#include "app/ui/pages/modal_runner.h"
#include "app/ui/pages/password_prompt.h"
#include "app/ui/pages/security_pages.h"
#include "app/ui/pages/settings_form.h"
#include "app/ui/windows/window_shot.h"
#include "platform/files/files.h"

namespace {

bool Save(QWidget& window, const std::string& path) { return vorlane::SaveWindowShot(window, path); }

// Shows each modal window, photographs it and closes it.
class PhotographingRunner final : public vorlane::ModalRunner {
 public:
  // Keeps a reference to the caller's flag, which must live as long as the runner.
  PhotographingRunner(std::string path, bool& saved) : path_(std::move(path)), saved_(saved) {}
  // Stands in for a modal run without waiting for a user: the dialog is shown, photographed and
  // rejected in one go, and the caller gets its result back at once.
  int Run(QDialog& dialog, const std::string&) override {
    dialog.show();
    // The box is looked up by object name. A dialog without one is photographed as it is.
    if (auto* box = dialog.findChild<QLineEdit*>("PasswordBox")) box->setText("secret");
    saved_ = Save(dialog, path_);
    // Must follow the picture because it hides the dialog. It also sets the result to Rejected, so
    // the caller sees a cancelled prompt.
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
  InstallCaptionFitting();
  if (!MakePath(folder)) return 1;
  // Load finds pages by name, so registration has to come before the first host is filled.
  RegisterBuiltInPages();
  Settings settings;
  settings.SecurityAskShutDown = true;
  settings.SecurityPassword = "secret";
  // Points at the base settings; the services not named here keep their default values.
  PageServices services{.settings = &settings};
  bool ok = true;

  {
    // The first two blocks use the base settings directly, as they need no values beyond the
    // password and the shut-down question set above.
    SettingsForm host(services);
    host.Load("SecurityPasswordSet", 0);
    ok = Save(host, folder + "settings-page-host.png") && ok;
  }
  {
    SettingsForm host(services);
    host.Load("SecuritySet", 0);
    ok = Save(host, folder + "security-page.png") && ok;
  }
  {
    // The connection page as a console client, with two dial-up entries.
    Settings page = settings;
    // Changes go into the block's copy, so the console values do not show up in the later pages.
    page.DetectionMode = 2;
    page.ConnectConsoleEnabled = true;
    page.ConnectConsoleAddress = "/srv/console/";
    page.ConnectCameraName = "Porch";
    page.ConnectConsoleTriggerEvents = 5;
    page.ConnectConsoleTriggerDelay = 10;
    page.ConnectRemoteAdmin = true;
    page.ConnectSaveLocally = true;
    // Supplies the two dial-up entries itself, so the picture does not depend on the connections
    // of the machine. It is declared before the host, which is given a pointer to it.
    FakeDialer dialer;
    dialer.entries = {"Office VPN", "Mobile"};
    SettingsForm host(PageServices{.settings = &page, .dialer = &dialer});
    host.Load("ConnectSet", 0);
    ok = Save(host, folder + "connection-page.png") && ok;
  }
  {
    Settings page = settings;
    // The same text as the second entry in the fake capture's driver list below, so the chosen
    // driver is one that the list offers.
    page.Driver = "Network device";
    page.DeviceFlip = 1;
    testing::FakeFrameCapture capture;
    capture.drivers = {{"USB Camera (/dev/video0)", "usb-0000:00:14.0-1"}, {"Network device", "Network device"}};
    // Drivers and dialogs are filled in before the host is built and the page loaded, so they are
    // there whenever the page asks.
    capture.dialogs = {DialogSource, DialogPin};
    SettingsForm host(PageServices{.settings = &page, .capture = &capture});
    host.Load("VideoSet", 0);
    ok = Save(host, folder + "video-page.png") && ok;
  }
  {
    Settings page = settings;
    page.DetectionAudioAlarm = true;
    page.DetectionAudioPath = "/usr/share/sounds/alarm.wav";
    SettingsForm host(PageServices{.settings = &page});
    host.Load("AudioSet", 0);
    ok = Save(host, folder + "audio-page.png") && ok;
  }
  {
    Settings page = settings;
    page.DetectionMode = 2;
    // The level of 20 lies inside the limits of 5 and 255 set below, so the three values agree
    // with each other.
    page.DetectionLogicLevel = 20;
    page.DetectionLogicLevelLimit = true;
    page.DetectionLogicLevelMin = 5;
    page.DetectionLogicLevelMax = 255;
    page.DetectionBlockSize = 4;
    page.DetectionStepSize = 4;
    page.DetectionSaveImages = true;
    SettingsForm host(PageServices{.settings = &page});
    host.Load("AdvancedSet", 0);
    ok = Save(host, folder + "advanced-page.png") && ok;
  }
  {
    Settings page = settings;
    page.ServerHTTPEnabled = true;
    page.ServerHTTPAddress = "0.0.0.0";
    page.ServerHTTPPort = 8080;
    page.ServerHTTPViewAuthEnabled = true;
    page.ServerHTTPViewAuthUsername = "vorlane";
    page.ServerHTTPViewAuthPassword = "secret";
    // This page is a window of its own here: Load takes no page name, and show is called directly
    // instead of going through a SettingsForm.
    HTTPServerSet server(PageServices{.settings = &page});
    server.Load();
    server.show();
    ok = Save(server, folder + "web-server-page.png") && ok;
  }
  {
    Settings page = settings;
    page.TemplateTitle = "Your title here";
    page.TemplateLocation = "Your camera location";
    page.TemplateHomepageURL = "/";
    page.TemplateHomepageLabel = "Home";
    page.TemplateBackColour = 0xFFFFFF;
    page.TemplateForeColour = 0;
    SettingsForm host(PageServices{.settings = &page});
    host.Load("HTMLSet", 0);
    ok = Save(host, folder + "template-page.png") && ok;
  }
  {
    // Stays false if the prompt never reaches the runner, which then counts as a failed picture.
    bool saved = false;
    PhotographingRunner runner(folder + "password-prompt.png", saved);
    // In place before Ask opens its dialog. Declared after the runner, it is destroyed first, so
    // the runner is still alive while it is installed.
    ScopedModalRunner scoped(runner);
    // The answer is not used, since the runner rejects the dialog. The call is made for the
    // picture taken on the way.
    PasswordPrompt::Ask("", settings.SecurityPassword, "Please enter the password to restore Vorlane");
    // The prompt's result arrives through the flag and is combined with the results of the earlier
    // pages.
    ok = saved && ok;
  }
  return ok ? 0 : 1;
}
