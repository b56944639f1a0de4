// The playback window's toolbar: zoom, copy, print, AVI export and still information.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>

#include <limits>

#include "app/common/daily_log.h"
#include "app/common/message_box.h"
#include "app/settings/settings.h"
#include "app/ui/services/clipboard.h"
#include "app/ui/kit/zoom_box.h"
#include "app/ui/playback/playback_avi.h"
#include "app/ui/playback/playback_window.h"
#include "app/ui/playback/printer_factory.h"
#include "app/ui/video/video_toolbar.h"
#include "imaging/digital_signature.h"
#include "platform/core/errors.h"
#include "platform/files/files.h"

namespace vorlane {

namespace {

// These bounds act through the buttons: Zoom greys zoom-out at -3 and zoom-in at 2, while its own
// range check is only that of int16_t.
constexpr int32_t kLowestZoom = -3;
constexpr int32_t kHighestZoom = 2;

QString FileDateTime(const std::string& path) {
  return FormatLogDateTime(QFileInfo(QString::fromStdString(path)).lastModified(), QLocale::system());
}

}  // namespace

void PlaybackWindow::ButtonClick(const std::string& key) {
  Settings& settings = AppSettings();
  if (key == "settings") {
    // The setting is stored before ArrangeWindow runs, because ArrangeWindow takes the state from
    // the settings and not from the button.
    settings.PlaybackSettings = toolbar_->Action("settings")->isChecked();
    ArrangeWindow();
  } else if (key == "film") {
    settings.PlaybackFilm = toolbar_->Action("film")->isChecked();
    ArrangeWindow();
  } else if (key == "zoomout") {
    Zoom(-1);
  } else if (key == "zoomnative") {
    Zoom(0);
  } else if (key == "zoomin") {
    Zoom(1);
  } else if (key == "video") {
    OpenAviWindow();
  } else if (key == "copy" || key == "print" || key == "info") {
    // currentFile_ stays empty until the first ShowStill, so this one check lets Copy, Print and
    // Info rely on a path.
    if (currentFile_.empty()) {
      ShowMessage("No still is currently displayed", msgbox::kOKOnly);
    } else if (key == "copy") {
      Copy();
    } else if (key == "print") {
      Print();
    } else {
      Info();
    }
  }
}

void PlaybackWindow::Zoom(int step) {
  // Step 0 resets to level 0 whatever the current one; otherwise the step is added, so zooming in
  // from 1 gives 2 and disables the zoom-in button below.
  const int32_t level = step == 0 ? 0 : pictureFrame_->ZoomLevel() + step;
  // The level is stored as int16_t, so one that would not survive the cast is refused before a
  // button, setting or picture changes.
  if (level < std::numeric_limits<int16_t>::min() || level > std::numeric_limits<int16_t>::max()) return;
  toolbar_->Action("zoomout")->setEnabled(level > kLowestZoom);
  toolbar_->Action("zoomnative")->setEnabled(level != 0);
  toolbar_->Action("zoomin")->setEnabled(level < kHighestZoom);
  pictureFrame_->SetAutoSize(true);
  AppSettings().PlaybackZoomLevel = static_cast<int16_t>(level);
  pictureFrame_->SetZoomLevel(level);
}

void PlaybackWindow::Copy() {
  // One set of data, so a paste gives the picture, the path or the file.
  auto* data = new QMimeData;
  data->setImageData(pictureFrame_->Picture());
  data->setText(QString::fromStdString(currentFile_));
  AddFilesToMimeData(*data, {currentFile_});
  // The clipboard takes ownership of data, so it is not deleted here.
  QApplication::clipboard()->setMimeData(data);
}

void PlaybackWindow::Print() {
  if (!services_.printers && !ownPrinters_) ownPrinters_ = std::make_unique<SystemPrinterFactory>();
  PrinterFactory& printers = services_.printers ? *services_.printers : *ownPrinters_;
  std::unique_ptr<QPrinter> printer = printers.DefaultPrinter();
  bool printed = false;
  if (printer) {
    printer->setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (painter.begin(printer.get())) {
      // The still as displayed, at its screen size.
      const QImage& image = pictureFrame_->Image();
      // Screen pixels count as 1/96 inch: on a printer of 192 logical dpi the scale is 2 and a 640
      // x 480 still covers 1280 x 960 dots.
      const double scale = printer->logicalDpiX() / 96.0;
      const QRect target(0, 0, static_cast<int>(image.width() * scale), static_cast<int>(image.height() * scale));
      painter.drawImage(target, image);
      QString date;
      QString signature;
      // The picture comes from memory, so it prints even if its file has gone since; the date then
      // reads as invalid and the signature stays blank.
      if (FileExists(currentFile_)) {
        date = FileDateTime(currentFile_);
        std::string signer;
        signature = ReadSignature(currentFile_, signer) ? QString::fromStdString(signer) : "Invalid signature";
      } else {
        date = "Invalid picture";
      }
      const int line = painter.fontMetrics().lineSpacing();
      // bottom() is the last row inside the rectangle, hence the + 1; drawText takes a baseline,
      // so one line is added to keep the text below the picture.
      int y = target.bottom() + 1 + line;
      painter.drawText(0, y, "File Date/Time: " + date);
      y += line;
      painter.drawText(0, y, "Signature: " + signature);
      printed = painter.end();
    }
  }
  if (!printed) ShowMessage("There was an error printing this image.", msgbox::kInformation);
}

void PlaybackWindow::Info() {
  std::string signer;
  const bool valid = ReadSignature(currentFile_, signer);
  const std::string text = "Still: " + currentFile_ + "\r\nTime: " + FileDateTime(currentFile_).toStdString() +
                           "\r\n" + (valid ? "Signature: " + signer : std::string("No signature found"));
  ShowMessage(text, valid ? msgbox::kInformation : msgbox::kCritical);
}

void PlaybackWindow::OpenAviWindow() {
  // aviWindow_ is a QPointer and turns null when the export window is deleted, so a new one is
  // made then; an open one is just loaded again.
  if (!aviWindow_) aviWindow_ = new PlaybackAVI(services_.avi, AppSettings(), this);
  aviWindow_->Load(*this);
}

}  // namespace vorlane
