// Pictures of the video source wizard (the camera panel, the extra settings of a camera with notes
// and PTZ, the test panel showing a loopback camera's picture), the tips and the support window.
// Usage: vorlane-setup-shots OUTPUT_FOLDER
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QSpinBox>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QFile>

#include <cstdio>

#include "app/common/message_box.h"
#include "app/devices/capture_sources.h"
#include "app/engine/tests/engine_fakes.h"
#include "app/settings/settings.h"
#include "app/ui/forms/fit_captions.h"
#include "app/ui/pages/tests/page_fakes.h"
#include "app/settings/branding.h"
#include "app/ui/setup/device_wizard.h"
#include "app/ui/setup/setup_wizard.h"
#include "app/ui/setup/support_window.h"
#include "app/ui/setup/tips.h"
#include "app/ui/windows/window_shot.h"
#include "testpeers/scripted_http_server.h"

namespace {

bool Save(QWidget& window, const std::string& path) { return vorlane::SaveWindowShot(window, path); }

// A test card: colour bars with a caption.
std::string TestCard() {
  QImage image(352, 288, QImage::Format_RGB32);
  const QColor bars[] = {Qt::white, Qt::yellow, Qt::cyan, Qt::green, Qt::magenta, Qt::red, Qt::blue};
  QPainter painter(&image);
  // Integer division puts the bars at 0, 50, 100, 150, 201, 251 and 301. With a width of 50,
  // column 200 would stay unpainted; the extra pixel closes that gap and lets the last bar end
  // exactly at 352.
  for (int i = 0; i < 7; ++i) painter.fillRect(i * 352 / 7, 0, 352 / 7 + 1, 288, bars[i]);
  painter.fillRect(0, 220, 352, 68, Qt::black);
  painter.setPen(Qt::white);
  painter.setFont(QFont("DejaVu Sans", 16));
  painter.drawText(QRect(0, 220, 352, 68), Qt::AlignCenter, "Loopback camera");
  // Finishes the drawing before the image is encoded.
  painter.end();
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 90);
  // The string carries binary JPEG data. Its length is stored with it, so zero bytes inside do not
  // cut it short.
  return data.toStdString();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vorlane;
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorlane-setup-shots OUTPUT_FOLDER\n");
    return 2;
  }
  QApplication app(argc, argv);
  InstallCaptionFitting();
  QApplication::setApplicationDisplayName("Vorlane");
  const std::string folder = argv[1];
  QDir().mkpath(QString::fromStdString(folder));
  // Done before the device wizard is built, so that the sources are registered when it needs them.
  RegisterCaptureSources();
  // Takes the place of real message boxes, which would wait for a click that nobody makes.
  FakeMessageService messages;
  ScopedMessageService boxes(messages);
  testpeers::ScriptedHttpServer camera;
  // The path must match the address typed into the wizard for the custom camera further down.
  camera.Play("/card.jpg", testpeers::HttpScript::Reply("HTTP/1.0 200 OK", {"Content-Type: image/jpeg"}, TestCard()));

  std::vector<std::string> engineLog;
  testing::CallLog calls;
  Settings settings;
  testing::RecordingPageEngine engine(engineLog);
  testing::FakeFrameCapture live;
  bool saved = true;
  {
    DeviceWizard wizard({.settings = &settings, .engine = &engine, .live = &live});
    wizard.show();
    // Chosen before ClickNext, because the option decides which panel comes next.
    wizard.NetworkOption()->setChecked(true);
    wizard.ClickNext();
    wizard.ManufacturerList()->setCurrentText("Sony");
    wizard.ModelList()->setCurrentText("SNC-RZ30N/P");
    wizard.AddressBox()->setText("192.168.0.20");
    wizard.UserBox()->setText("admin");
    wizard.PasswordBox()->setText("secret");
    // &= has no short circuit, so this and the later pictures are tried even after one has failed.
    saved &= Save(wizard, folder + "/device-wizard-3.png");
    wizard.ClickNext();
    saved &= Save(wizard, folder + "/device-wizard-4.png");
    // Returns to the camera panel to replace the first camera with the loopback one.
    wizard.ClickBack();
    wizard.ManufacturerList()->setCurrentText("Custom");
    wizard.AddressBox()->setText("127.0.0.1/card.jpg");
    // The server's port is known only at run time, so it goes into its own box and not into the
    // address.
    wizard.PortBox()->setValue(camera.Port());
    // Clears the name and password typed for the first camera, as the loopback camera is used
    // without a login.
    wizard.UserBox()->clear();
    wizard.PasswordBox()->clear();
    wizard.ClickNext();
    saved &= Save(wizard, folder + "/device-wizard-5.png");
    // Nobody closes this window by hand, so its closing steps are called directly while it still
    // exists.
    wizard.RunClosingSteps();
  }
  {
    // The set-up wizard over a program folder with one page template.
    QTemporaryDir home;
    qputenv("VORLANE_HOME", home.path().toUtf8());
    QDir().mkpath(home.path() + "/Templates");
    QFile page(home.path() + "/Templates/viewer.htm");
    page.open(QIODevice::WriteOnly);
    page.write("<img src=\"[Pic]\">");
    // Closed before the wizard is built, so that the template is completely on disk when it is
    // looked for.
    page.close();
    // New settings, so that nothing chosen in the device wizard above shows up in these panels.
    Settings fresh;
    fresh.CurrentProfile = "Vorlane";
    fresh.DetectionLogicTrigger = 60;
    fresh.DetectionCloudFilterLevel = 0.5f;
    fresh.DetectionTimelapseInterval = 300;
    fresh.TimespanPeriod = 10;
    fresh.FTPInterval = 60;
    Wizard wizard({.settings = &fresh, .main = nullptr, .tools = nullptr, .dialer = nullptr, .writePage = nullptr});
    wizard.show();
    // Photographs the wizard only if it stands on the expected panel. On a mismatch it prints both
    // numbers, marks the run as failed and lets it go on without that picture.
    const auto shot = [&](int panel) {
      if (wizard.CurrentPanel() != panel) std::fprintf(stderr, "wizard on panel %d, not %d\n", wizard.CurrentPanel(), panel);
      saved &= wizard.CurrentPanel() == panel && Save(wizard, folder + "/setup-wizard-" + std::to_string(panel) + ".png");
    };
    shot(1);
    wizard.ModeOption(0)->setChecked(true);
    wizard.ClickNext();
    // A null pointer must not reach std::string, so an unset HOME is replaced by an empty text,
    // giving "/webcam.jpg".
    wizard.CaptureFileBox()->setText(QString::fromStdString(std::string(::getenv("HOME") ? ::getenv("HOME") : "") + "/webcam.jpg"));
    wizard.UseTemplateBox()->setChecked(true);
    // Makes sure there is an entry for index 0 to select, even if the wizard found no template.
    if (wizard.TemplateList()->count() == 0) wizard.TemplateList()->addItem("viewer.htm");
    wizard.TemplateList()->setCurrentIndex(0);
    wizard.TemplateFileBox()->setText("webcam.html");
    // The text has to equal the widget's object name, because findChild searches by it. Ticked
    // here so that the path leads to the FTP panel, number 3.
    wizard.findChild<QCheckBox*>("Panel2UseFTP")->setChecked(true);
    shot(2);
    wizard.ClickNext();
    wizard.findChild<QLineEdit*>("Panel3Server")->setText("ftp.example.com");
    wizard.findChild<QLineEdit*>("Panel3User")->setText("webcam");
    wizard.findChild<QLineEdit*>("Panel3FileName")->setText("webcam.jpg");
    shot(3);
    wizard.ClickNext();
    shot(4);
    // Three steps back, from panel 4 over 3 and 2 to the choice of mode on panel 1.
    wizard.ClickBack();
    wizard.ClickBack();
    wizard.ClickBack();
    wizard.ModeOption(1)->setChecked(true);
    wizard.ClickNext();
    shot(5);
    // One step is enough here, since panel 5 follows directly on the choice of mode.
    wizard.ClickBack();
    wizard.ModeOption(2)->setChecked(true);
    wizard.ClickNext();
    wizard.EmailBox()->setChecked(true);
    wizard.RecordingBox()->setChecked(true);
    // Left off, with e-mail switched on above, so that the next panel is 7.
    wizard.findChild<QCheckBox*>("Panel6UseFTP")->setChecked(false);
    shot(6);
    wizard.ClickNext();
    wizard.MailToBox()->setText("me@example.com");
    wizard.findChild<QLineEdit*>("Panel7Server")->setText("smtp.example.com");
    wizard.findChild<QLineEdit*>("Panel7From")->setText("vorlane@example.com");
    shot(7);
    // Two clicks lead from panel 7 to panel 9; no picture is taken in between.
    wizard.ClickNext();
    wizard.ClickNext();
    shot(9);
    wizard.ClickNext();
    // On this path panel 8 comes after 9: the numbers name the panels and do not give their order.
    shot(8);
  }
  {
    Tips tips(3);
    tips.show();
    saved &= Save(tips, folder + "/tips.png");
  }
  {
    Help help(nullptr, Branding{});
    help.show();
    saved &= Save(help, folder + "/support.png");
  }
  return saved ? 0 : 1;
}
