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

#include <cstdio>

#include "app/common/message_box.h"
#include "app/devices/capture_sources.h"
#include "app/engine/testing/engine_fakes.h"
#include "app/settings/settings.h"
#include "app/ui/pages/tests/page_fakes.h"
#include "app/settings/branding.h"
#include "app/ui/setup/device_wizard.h"
#include "app/ui/setup/support_window.h"
#include "app/ui/setup/tips.h"
#include "testpeers/scripted_http_server.h"

namespace {

bool Save(QWidget& window, const std::string& path) {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  const QPixmap shot = window.grab();
  const bool saved = !shot.isNull() && shot.save(QString::fromStdString(path), "PNG");
  std::printf("%s: %dx%d\n", path.c_str(), shot.width(), shot.height());
  return saved;
}

// A test card: colour bars with a caption.
std::string TestCard() {
  QImage image(352, 288, QImage::Format_RGB32);
  const QColor bars[] = {Qt::white, Qt::yellow, Qt::cyan, Qt::green, Qt::magenta, Qt::red, Qt::blue};
  QPainter painter(&image);
  for (int i = 0; i < 7; ++i) painter.fillRect(i * 352 / 7, 0, 352 / 7 + 1, 288, bars[i]);
  painter.fillRect(0, 220, 352, 68, Qt::black);
  painter.setPen(Qt::white);
  painter.setFont(QFont("DejaVu Sans", 16));
  painter.drawText(QRect(0, 220, 352, 68), Qt::AlignCenter, "Loopback camera");
  painter.end();
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 90);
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
  QApplication::setApplicationDisplayName("Vorlane");
  const std::string folder = argv[1];
  QDir().mkpath(QString::fromStdString(folder));
  RegisterCaptureSources();
  FakeMessageService messages;
  ScopedMessageService boxes(messages);
  testpeers::ScriptedHttpServer camera;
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
    wizard.NetworkOption()->setChecked(true);
    wizard.ClickNext();
    wizard.ManufacturerList()->setCurrentText("Sony");
    wizard.ModelList()->setCurrentText("SNC-RZ30N/P");
    wizard.AddressBox()->setText("192.168.0.20");
    wizard.UserBox()->setText("admin");
    wizard.PasswordBox()->setText("secret");
    saved &= Save(wizard, folder + "/device-wizard-3.png");
    wizard.ClickNext();
    saved &= Save(wizard, folder + "/device-wizard-4.png");
    wizard.ClickBack();
    wizard.ManufacturerList()->setCurrentText("Custom");
    wizard.AddressBox()->setText("127.0.0.1/card.jpg");
    wizard.PortBox()->setValue(camera.Port());
    wizard.UserBox()->clear();
    wizard.PasswordBox()->clear();
    wizard.ClickNext();
    saved &= Save(wizard, folder + "/device-wizard-5.png");
    wizard.RunClosingSteps();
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
