/*
 * Builds a frameless picture window centred on the primary screen, which hides and deletes itself
 * once its unload timer fires, so it must be created with new.
 */
#include "app/ui/windows/splash.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "app/ui/forms/picture.h"
#include "platform/files/files.h"

namespace vorlane {

using namespace std::chrono_literals;

Splash::Splash(const std::string& brandingPicture, std::unique_ptr<UiTimer> unloadTimer)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint),
      graphic_(new QLabel(this)),
      unloadTimer_(unloadTimer ? std::move(unloadTimer) : MakeQtUiTimer()) {
  setObjectName("Splash");
  setAutoFillBackground(true);
  graphic_->setObjectName("SplashGraphic");
  // Only a missing file falls back to our picture; one that fails to load leaves a null image.
  const QImage picture = (!brandingPicture.empty() && FileExists(brandingPicture))
                             ? LoadPictureSafe(brandingPicture)
                             : QImage(":/pictures/splash.png");
  if (!picture.isNull()) graphic_->setPixmap(QPixmap::fromImage(picture));
  graphic_->move(0, 0);
  graphic_->resize(picture.isNull() ? QSize(0, 0) : picture.size());
  // At least 1 by 1, so a null picture still gives a valid window size.
  setFixedSize(graphic_->size().expandedTo(QSize(1, 1)));
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    // On a 1920 by 1080 screen, a picture of 272 by 144 lands at 824, 468.
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
  }
}

void Splash::EnableUnloadTimer() {
  unloadTimer_->Start(1000ms, [this] {
    hide();
    deleteLater();
  });
}

}  // namespace vorlane
