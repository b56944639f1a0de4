#include "app/ui/services/shell_open.h"

#include <QDesktopServices>
#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace vorlane {

bool ShellOpen(const std::string& pathOrAddress, int) {
  if (pathOrAddress.empty()) return false;
  const QString text = QString::fromStdString(pathOrAddress);
  // A scheme is two or more letters before ":", so a drive letter never counts as one.
  static const QRegularExpression scheme("^[A-Za-z][A-Za-z0-9+.-]+:");
  QUrl url;
  if (scheme.match(text).hasMatch()) {
    url = QUrl(text, QUrl::StrictMode);
  } else {
    url = QUrl::fromLocalFile(QDir::current().absoluteFilePath(text));
  }
  return url.isValid() && QDesktopServices::openUrl(url);
}

}  // namespace vorlane
