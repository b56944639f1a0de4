// Pictures loaded without raising. Widgets-free.
#pragma once

#include <QImage>
#include <string>

namespace vorlane {

// Pictures past this many pixels are refused.
inline constexpr long long kMaxPicturePixels = 64LL * 1000 * 1000;

// The picture of the file; the default picture when the file is missing, unreadable, not a
// picture or too large; an empty picture for "".
QImage LoadPictureSafe(const std::string& path, const QImage& defaultPicture = QImage());

}  // namespace vorlane
