/*
 * Plays one file at a time through a single QSoundEffect that is created on the first sound and
 * reused. Play checks for an audio output first, and the flag for a missing output is cleared once
 * one is found, so each silent spell is logged once. Load errors arrive later, through the
 * effect's status signal.
 */
#include "app/ui/services/qt_sound_player.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace vorlane {

QtSoundPlayer::QtSoundPlayer(std::function<void(const std::string&)> log) : log_(std::move(log)) {}

QtSoundPlayer::~QtSoundPlayer() {
  if (!effect_) return;
  effect_.reset();
  // The effect leaves its playing part to deleteLater; at the program's end no event loop runs
  // again to delete it.
  if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool QtSoundPlayer::IsPlaying() const {
  // A file still loading counts as playing, since Play has already asked for it to start as soon
  // as it is ready.
  return effect_ && (effect_->isPlaying() || effect_->status() == QSoundEffect::Loading);
}

void QtSoundPlayer::Play(const std::string& path) {
  if (QMediaDevices::defaultAudioOutput().isNull()) {
    if (!noOutputLogged_) log_("Sounds are not played: there is no audio output (no sound server or device)");
    noOutputLogged_ = true;
    return;
  }
  noOutputLogged_ = false;
  if (!effect_) {
    effect_ = std::make_unique<QSoundEffect>();
    QObject::connect(effect_.get(), &QSoundEffect::statusChanged, [this] {
      if (effect_->status() == QSoundEffect::Error)
        log_("Cannot play the sound file " + effect_->source().toLocalFile().toStdString());
    });
  }
  effect_->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
  effect_->play();
}

}  // namespace vorlane
