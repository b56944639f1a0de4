/*
 * Posts calls through a weak pointer checked at posting time, so a destroyed receiver is not
 * touched.
 */
#include "app/web/queued_poster.h"

#include <QMetaObject>
#include <QPointer>

namespace vorlane {

Poster QueuedPoster(QObject* receiver) {
  return [target = QPointer<QObject>(receiver)](std::function<void()> call) {
    if (target) QMetaObject::invokeMethod(target.data(), std::move(call), Qt::QueuedConnection);
  };
}

}  // namespace vorlane
