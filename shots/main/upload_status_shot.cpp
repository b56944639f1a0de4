// Runs the upload job against pyftpdlib on loopback with three stills and saves a picture of its
// progress window as the run ends. Usage: vorlane-upload-shot OUTPUT.png
#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>

#include "app/alerts/alert_job_runner.h"
#include "app/engine/detection/triggers.h"
#include "app/engine/macros.h"
#include "app/engine/monitoring_state.h"
#include "app/engine/stills/fifo.h"
#include "app/settings/field_table.h"
#include "app/settings/settings.h"
#include "app/ui/services/desktop_services.h"
#include "app/ui/forms/fit_captions.h"
#include "app/ui/main/program.h"
#include "app/ui/windows/status_window.h"
#include "platform/files/files.h"
#include "tools/ftp_interface.h"
#include "tools/tests/ftp_servers.h"

namespace {

// The status window, photographed when the run finishes.
class PhotographedProgress final : public vorlane::ProgressWindow {
 public:
  // The flag is held by reference, so the caller's bool must outlive this object.
  explicit PhotographedProgress(std::string output, bool& saved) : output_(std::move(output)), saved_(saved) {}
  void Start(const std::string& title, bool allowCancel) override { window_.Start(title, allowCancel); }
  void AddItem(const std::string& text) override { window_.AddItem(text); }
  bool Canceled() const override { return window_.Canceled(); }
  // The picture is taken before the call is passed on, while the inner window still shows the run.
  // The argument is dropped and true is forwarded, so a picture says nothing about whether the
  // upload succeeded; main checks that separately.
  void Finished(bool) override {
    // Handles pending layout and paint events first, so that the grab includes items added just
    // before the end.
    QApplication::processEvents();
    if (QWidget* widget = window_.Window()) {
      const QPixmap shot = widget->grab();
      // The chain stops at the first failure: a null grab creates no folder and writes no file.
      saved_ = !shot.isNull() && vorlane::MakePath(vorlane::ParentFolder(output_)) &&
               shot.save(QString::fromStdString(output_), "PNG");
      std::printf("%s: %dx%d\n", output_.c_str(), shot.width(), shot.height());
    }
    window_.Finished(true);
  }

 private:
  vorlane::StatusWindow window_;
  std::string output_;
  // Refers to main's variable because the runner receives this object through a unique_ptr and
  // main has no other way to learn the result.
  bool& saved_;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace vorlane;
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorlane-upload-shot OUTPUT.png\n");
    return 2;
  }
  const std::string output = argv[1];
  QTemporaryDir home;
  // Set before the application and the services exist, so that what reads it later finds the
  // temporary home.
  qputenv("VORLANE_HOME", home.path().toUtf8() + "/");
  QApplication app(argc, argv);
  InstallCaptionFitting();
  InstallDesktopServices();
  RegisterFTP();
  std::unique_ptr<testpeers::RealFtpServer> server = testpeers::StartPyftpdlib();
  // A non-empty problem text means there is no usable server, so the run stops before any settings
  // are made.
  if (!server->Problem().empty()) {
    std::fprintf(stderr, "pyftpdlib: %s\n", server->Problem().c_str());
    return 1;
  }

  Folders folders = Folders::Of(home.path().toStdString() + "/");
  folders.WorkingFolder = folders.ProgramFolder;
  folders.TemplatesFolder = folders.ProgramFolder + "Templates/";
  folders.StillsFolder = folders.ProgramFolder + "Stills/";
  CopyBuiltInTemplates(folders.TemplatesFolder);
  Settings settings;
  settings.SetServices({.folders = &folders});
  ComputedDefaults defaults;
  defaults.ProgramFolder = folders.ProgramFolder;
  // Defaults come before the assignments below, which would otherwise risk being overwritten.
  ApplyDefaults(settings, defaults);
  settings.CurrentProfile = "Front door";
  settings.DetectionMode = 1;
  settings.FTPEnabled = true;
  settings.FTPServer = "127.0.0.1:" + std::to_string(server->Port());
  settings.FTPUser = server->User();
  settings.FTPPassword = server->Password();
  settings.FTPPrefix = "cam1_";
  InstallMacroSources({.settings = &settings});

  FIFO ring(30);
  for (const char* name : {"261217/2612171030001.jpg", "261217/2612171030021.jpg", "261217/2612171030041.jpg"}) {
    // Needed before the write in the first round; the later rounds ask for the same folder again.
    MakePath(folders.StillsFolder + "261217");
    WriteFileBytes(folders.StillsFolder + name, Bytes{0xFF, 0xD8, 0xFF, 0xD9});
    // The ring gets the name relative to StillsFolder, day folder included, and the file is
    // already on disk by then.
    ring.Add(name);
  }
  Triggers triggers;
  MonitoringState state;
  // Starts false, so a run that never finishes a progress window counts as a failure.
  bool saved = false;
  AlertJobRunner::Services services;
  // Captures output and saved by reference. Both are declared before the runner and so are
  // destroyed after it.
  services.progressWindow = [&] { return std::make_unique<PhotographedProgress>(output, saved); };
  AlertJobRunner runner(settings, triggers, services);
  // State and ring have to be attached before the upload starts, and they outlive the runner by
  // order of declaration.
  runner.Attach(state, ring);
  const bool uploaded = runner.UploadImages(true);
  // Replaces the macro sources, which point at the local settings, before either way out of main.
  InstallMacroSources({});
  // The two results are independent: a failed upload can still leave a picture, and an upload
  // without a progress window leaves none.
  if (!uploaded || !saved) {
    std::fprintf(stderr, "upload %s, picture %s\n", uploaded ? "done" : "failed", saved ? "saved" : "not saved");
    return 1;
  }
  return 0;
}
