// Catches the addresses the desktop is asked to open, for the schemes given, while it lives.
#pragma once

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <vector>

namespace vorlane::testing {

class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  explicit UrlCatcher(std::vector<QString> schemes = {"http", "file"}) : schemes_(std::move(schemes)) {
    for (const QString& scheme : schemes_) QDesktopServices::setUrlHandler(scheme, this, "Open");
  }
  ~UrlCatcher() override {
    for (const QString& scheme : schemes_) QDesktopServices::unsetUrlHandler(scheme);
  }

  std::vector<QUrl> urls;

 public slots:
  void Open(const QUrl& url) { urls.push_back(url); }

 private:
  std::vector<QString> schemes_;
};

}  // namespace vorlane::testing
