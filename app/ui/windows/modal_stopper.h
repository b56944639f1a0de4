// Once the program is told to stop, no modal window may hold it: while a ModalStopper lives, every
// modal window open when it was made and every one shown later is closed as Escape would close it.
#pragma once

#include <QObject>

namespace vorlane {

// The property a window closed this way carries; a message box's question then gets the answer a
// program without a display gives.
inline constexpr const char* kClosedByStopProperty = "vorlaneClosedByStop";

class ModalStopper final : public QObject {
 public:
  // Closes the modal windows open now and watches the application for later ones.
  ModalStopper();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vorlane
