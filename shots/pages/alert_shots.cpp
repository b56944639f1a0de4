// Pictures of the e-mail, FTP (motion detection) and execute pages in their hosts, and of the
// alerts window. Usage: vorlane-alert-shots OUTPUT_FOLDER
#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>

#include "app/settings/field_table.h"
#include "app/settings/settings.h"
#include "app/ui/forms/fit_captions.h"
#include "app/ui/pages/alert_window.h"
#include "app/ui/pages/settings_form.h"
#include "app/ui/windows/window_shot.h"
#include "platform/files/files.h"

namespace {

bool Save(QWidget& window, const std::string& path) { return vorlane::SaveWindowShot(window, path); }

}  // namespace

int main(int argc, char** argv) {
  using namespace vorlane;
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorlane-alert-shots OUTPUT_FOLDER\n");
    return 2;
  }
  // The slash lets file names be added by plain concatenation. "out" gives "out/email-page.png".
  const std::string folder = std::string(argv[1]) + "/";
  QApplication app(argc, argv);
  InstallCaptionFitting();
  QTemporaryDir home;
  if (!MakePath(folder) || !home.isValid()) return 1;
  // The hosts below ask for pages by name, such as "EmailSet", so the pages are registered before
  // the first Load.
  RegisterBuiltInPages();
  Folders folders = Folders::Of(home.path().toStdString());
  folders.TemplatesFolder = folders.ProgramFolder + "Templates/";
  MakePath(folders.TemplatesFolder);
  // One byte is enough to make the files exist. Default.htm is the template named in the FTP
  // block.
  for (const char* name : {"Default.htm", "Gallery.htm"}) WriteFileBytes(folders.TemplatesFolder + name, Bytes{'x'});
  Settings settings({.folders = &folders});
  ComputedDefaults defaults;
  defaults.ProgramFolder = folders.ProgramFolder;
  // Runs before the base settings are copied, so that the three page blocks start from the same
  // defaults.
  ApplyDefaults(settings, defaults);
  settings.DetectionMode = 2;
  bool ok = true;
  {
    // A copy for this block alone: the mail values set here do not reach the FTP or execute
    // picture.
    Settings page = settings;
    page.EmailEnabled = true;
    page.EmailUseSMTP = true;
    page.EmailServerName = "mail.example.org:587";
    page.EmailServerFrom = "camera@example.org";
    page.EmailServerAuth = true;
    page.EmailServerUsername = "camera";
    page.EmailServerPassword = "secret";
    page.EmailMessageTo = "guard@example.org";
    // The host gets a pointer to page, which is declared first and therefore destroyed after the
    // host.
    SettingsForm host(PageServices{.settings = &page});
    host.Load("EmailSet", 0);
    // With Save on the left of &&, a failed picture does not stop the later ones, yet the failure
    // is kept in ok.
    ok = Save(host, folder + "email-page.png") && ok;
  }
  {
    Settings page = settings;
    page.FTPEnabled = true;
    page.FTPServer = "ftp.example.org";
    page.FTPUser = "camera";
    page.FTPPassword = "secret";
    page.FTPDirectory = "cam/";
    page.FTPTemplate = "Default.htm";
    SettingsForm host(PageServices{.settings = &page});
    host.Load("FTPSet", 0);
    ok = Save(host, folder + "ftp-page.png") && ok;
  }
  {
    Settings page = settings;
    page.ExecuteEnabled = true;
    // The program path contains a space, so it has its own quotes to keep it apart from the quoted
    // argument.
    page.ExecuteString = "\"/usr/local/bin/send sms\" \"Motion at [name]\"";
    SettingsForm host(PageServices{.settings = &page});
    host.Load("ExecuteSet", 0);
    ok = Save(host, folder + "execute-page.png") && ok;
  }
  {
    // This window takes a callback instead of settings. It answers 2, the same number as
    // DetectionMode in the base settings.
    AlertSet window([] { return 2; });
    window.show();
    ok = Save(window, folder + "alert-settings.png") && ok;
  }
  return ok ? 0 : 1;
}
