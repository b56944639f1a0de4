/*
 * Reads the picture's stated size first, so an oversized one is refused before its pixels are
 * decoded.
 */
#include "app/ui/forms/picture.h"

#include <QImageReader>

namespace vorlane {

QImage LoadPictureSafe(const std::string& path, const QImage& defaultPicture) {
  if (path.empty()) return QImage();
  QImageReader reader(QString::fromStdString(path));
  const QSize size = reader.size();
  // Widened before multiplying: 50000 x 50000 would overflow an int.
  if (size.isValid() && static_cast<long long>(size.width()) * size.height() > kMaxPicturePixels) {
    return defaultPicture;
  }
  const QImage image = reader.read();
  return image.isNull() ? defaultPicture : image;
}

}  // namespace vorlane
