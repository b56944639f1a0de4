// The DIBSection members that trade in pictures: QImage in and out, picture files, the clipboard.
#include <sys/stat.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <cstring>
#include <mutex>

#include "imaging/dib_section.h"
#include "imaging/row_copy.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {

// Guards warningHandler, which is shared by all sections and may be set and read on different
// threads.
std::mutex warningMutex;
DIBSection::WarningHandler warningHandler;

constexpr const char* kClipboardWarning = "I don't know how to put a DIB on the clipboard! Copy as bitmap instead!!!";

}  // namespace

void DIBSection::SetWarningHandler(WarningHandler handler) {
  std::lock_guard lock(warningMutex);
  warningHandler = std::move(handler);
}

bool DIBSection::CreateFromPicture(const QImage& picture) {
  if (picture.isNull()) {
    MakeEmpty();
    return false;
  }
  static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "RGB32 pixels are read as bytes B, G, R");
  // RGB32 rows are repacked straight into the section, without the intermediate image that other
  // formats need. CreateForOverwrite is enough because the copy fills each pixel.
  if (picture.format() == QImage::Format_RGB32) {
    if (!CreateForOverwrite(picture.width(), picture.height())) return false;
    CopyRgb32RowsReversed(picture.constBits(), static_cast<size_t>(picture.bytesPerLine()), bits_.get(),
                          static_cast<size_t>(BytesPerScanLine()), static_cast<size_t>(Width()),
                          static_cast<size_t>(Height()));
    return true;
  }
  // Any other format goes through Qt's conversion, which gives a null image when it fails.
  const QImage bgr = picture.convertToFormat(QImage::Format_BGR888);
  if (bgr.isNull() || !CreateForOverwrite(bgr.width(), bgr.height())) return false;
  CopyRowsReversed(bgr.constBits(), static_cast<size_t>(bgr.bytesPerLine()), bits_.get(),
                   static_cast<size_t>(BytesPerScanLine()), static_cast<size_t>(Width()) * 3,
                   static_cast<size_t>(Height()));
  return true;
}

QImage DIBSection::SaveToPicture() const {
  if (IsEmpty()) return {};
  QImage picture(Width(), Height(), QImage::Format_BGR888);
  if (picture.isNull()) return {};
  // The two strides are passed separately because each image has its own row padding; only Width()
  // * 3 bytes of a row are pixels.
  CopyRowsReversed(bits_.get(), static_cast<size_t>(BytesPerScanLine()), picture.bits(),
                   static_cast<size_t>(picture.bytesPerLine()), static_cast<size_t>(Width()) * 3,
                   static_cast<size_t>(Height()));
  return picture;
}

bool DIBSection::CreateFromFile(const std::string& path) {
  struct stat info {};
  // Tested before loading so that a missing file can be told from an unreadable picture, as load
  // reports both as false. Any other failure of stat also counts as not found.
  if (::stat(path.c_str(), &info) != 0) RaiseError(err::kFileNotFound);
  QImage picture;
  if (!picture.load(QString::fromStdString(path))) RaiseError(err::kInvalidPicture);
  return CreateFromPicture(picture);
}

bool DIBSection::SaveToClipboard(bool asDIB) const {
  // Comes before the empty check, so the warning is sent for an empty section too.
  if (asDIB) {
    WarningHandler handler;
    {
      std::lock_guard lock(warningMutex);
      // Copied under the lock and called after it is released. A handler that itself calls
      // SetWarningHandler would otherwise deadlock on the mutex.
      handler = warningHandler;
    }
    if (handler) handler(kClipboardWarning);
    return false;
  }
  // Qt's clipboard needs a running QGuiApplication, so a process without one gets false here.
  if (IsEmpty() || !qGuiApp) return false;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  clipboard->setImage(SaveToPicture());
  return true;
}

}  // namespace vorlane
