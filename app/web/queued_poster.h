// The poster that carries the bridge's events to the user-interface thread.
#pragma once

#include <QObject>

#include "tools/http_server.h"

namespace vorlane {

// Queues each call to the thread of `receiver` (the application object for the user-interface
// thread); calls still queued when the receiver goes are dropped.
Poster QueuedPoster(QObject* receiver);

}  // namespace vorlane
