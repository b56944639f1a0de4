// Saves pictures of the playback window (film strip and controls on, made-up stills of today) and
// of the AVI export window with both markers set.
// Usage: vorlane-playback-shots FOLDER (writes playback-window.png and avi-export-window.png).
#include <QApplication>
#include <QBuffer>
#include <QDate>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

#include "app/settings/settings.h"
#include "app/ui/services/desktop_services.h"
#include "app/ui/forms/fit_captions.h"
#include "app/ui/playback/playback_window.h"
#include "imaging/digital_signature.h"
#include "platform/files/files.h"
#include "playback/history_format.h"
#include "playback/widget/playback_control.h"

namespace {

// Prints the size and title even when saving failed; the return value tells the two cases apart.
bool Save(QWidget& window, const std::string& path) {
  QPixmap shot = window.grab();
  bool saved = !shot.isNull() && shot.save(QString::fromStdString(path), "PNG");
  std::printf("%s: %dx%d, title \"%s\"\n", path.c_str(), shot.width(), shot.height(),
              window.windowTitle().toUtf8().constData());
  return saved;
}

// A 320 x 240 yard with a figure walking across it, stamped with the time.
QImage Scene(int step, const QString& time) {
  QImage image(320, 240, QImage::Format_RGB32);
  QPainter p(&image);
  // The gradient ends at y 120, where the ground begins.
  QLinearGradient sky(0, 0, 0, 120);
  sky.setColorAt(0, QColor(120, 160, 210));
  sky.setColorAt(1, QColor(200, 215, 230));
  p.fillRect(0, 0, 320, 120, sky);
  p.fillRect(0, 120, 320, 120, QColor(90, 120, 70));
  // Reaches from y 60 to 130, ten pixels into the ground. The darker rectangle drawn next also
  // ends at 130, so both stand on the same line.
  p.fillRect(30, 60, 90, 70, QColor(150, 110, 90));
  p.fillRect(60, 95, 22, 35, QColor(70, 50, 40));
  p.setBrush(QColor(40, 40, 60));
  // The figure is drawn without outlines, so a pen has to be set again before the text.
  p.setPen(Qt::NoPen);
  // Steps 0 to 11 move the figure from x 130 to 284. The head is 14 wide and ends at 298, still
  // inside the 320 pixels.
  const int x = 130 + step * 14;
  p.drawEllipse(QRect(x, 128, 14, 14));
  // Starts at y 142, exactly where the head's box from 128 with height 14 ends.
  p.drawRect(x + 2, 142, 10, 30);
  p.setPen(Qt::white);
  p.drawText(QRect(6, 220, 200, 16), Qt::AlignLeft, time);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vorlane;
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorlane-playback-shots FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  MakePath(folder);
  QTemporaryDir home;
  qputenv("VORLANE_HOME", home.path().toUtf8() + "/");
  QApplication app(argc, argv);
  InstallCaptionFitting();
  InstallDesktopServices();

  Folders folders = Folders::Of(home.path().toStdString() + "/");
  folders.StillsFolder = folders.ProgramFolder + "Stills/";
  // Read once, so that the folder, file names, stamps and signatures share one date even if
  // midnight passes during the run.
  const QDate today = QDate::currentDate();
  const std::string day = DayFolderName(today.year(), today.month(), today.day(), true);
  MakePath(folders.StillsFolder + day);
  Bytes index;
  for (int i = 0; i < 12; ++i) {
    // Twelve stills two seconds apart, from 09:30:00 to 09:30:22. The cast is needed because
    // braces do not allow an int variable to be narrowed to a byte.
    const IndexRecord record{9, 30, static_cast<uint8_t>(i * 2), 1};
    // Built from the same record that goes into the index, so file name and index entry describe
    // the same moment.
    const std::string name = StillFileName(today.year(), today.month(), today.day(), record, true);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // The seconds are padded to two digits: step 3 is stamped 09:30:06, in line with its record.
    Scene(i, QString("%1 09:30:%2").arg(today.toString("yyyy-MM-dd")).arg(i * 2, 2, 10, QChar('0')))
        .save(&buffer, "JPG", 90);
    Bytes bytes(jpeg.begin(), jpeg.end());
    // Appended behind the JPEG data, and therefore done before the file is written.
    AppendSignature(bytes, "Front door " + today.toString("yyyyMMdd").toStdString());
    WriteFileBytes(folders.StillsFolder + day + "/" + name, bytes);
    AppendRecord(index, record);
  }
  // Written after the loop, when the index holds the records of the twelve stills.
  WriteFileBytes(folders.StillsFolder + day + "/index.dat", index);

  SettingsServices services;
  services.folders = &folders;
  Settings settings(services);
  settings.PlaybackSettings = true;
  settings.PlaybackFilm = true;
  settings.PlaybackSpeed = 4;
  settings.PlaybackRepeatLast = 5;
  settings.PlaybackWinX = 600;
  settings.PlaybackWinY = 600;
  PlaybackWindowServices windowServices;
  windowServices.settings = &settings;
  PlaybackWindow window(windowServices);
  window.show();
  // A marker is set without naming a frame, so each GotoFrame has to come before the marker call
  // that belongs to it.
  window.Playback().GotoFrame(5);
  window.Playback().SetStartMarker();
  window.Playback().GotoFrame(4);
  window.Playback().SetStopMarker();
  window.Playback().GotoFrame(-3);
  // Lets the window handle the events queued by the frame changes before it is photographed.
  app.processEvents();
  bool saved = Save(window, folder + "/playback-window.png");

  // Clicked after both markers are set, as the export window is to be shown with them.
  window.ButtonClick("video");
  app.processEvents();
  // The window is tested before it is dereferenced; a missing one counts as a failed picture. The
  // earlier result stands last, so it does not keep this picture from being tried.
  saved = window.AviWindow() && Save(*window.AviWindow(), folder + "/avi-export-window.png") && saved;
  return saved ? 0 : 1;
}
