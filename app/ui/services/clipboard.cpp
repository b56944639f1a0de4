/*
 * Turns paths into file URLs and offers them in two clipboard formats.
 */
#include "app/ui/services/clipboard.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace vorlane {

void AddFilesToMimeData(QMimeData& data, const std::vector<std::string>& paths) {
  QList<QUrl> urls;
  for (const std::string& path : paths) {
    // Relative paths are resolved against the current folder.
    urls << QUrl::fromLocalFile(QDir::current().absoluteFilePath(QString::fromStdString(path)));
  }
  data.setUrls(urls);
  // This format starts with the action word, then has one encoded URL per line.
  QByteArray copied = "copy";
  for (const QUrl& url : urls) copied += "\n" + url.toEncoded();
  data.setData("x-special/gnome-copied-files", copied);
}

bool CopyFilesToClipboard(const std::vector<std::string>& paths) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr || paths.empty()) return false;
  auto* data = new QMimeData;
  AddFilesToMimeData(*data, paths);
  // The clipboard takes ownership of data.
  clipboard->setMimeData(data);
  return true;
}

}  // namespace vorlane
