/*
 * Routes colour questions through one replaceable chooser, which starts as the desktop's dialog
 * and is swapped by a plain pointer.
 */
#include "app/ui/services/colour_dialog.h"

#include <QColorDialog>

#include "app/settings/masks/colour.h"
#include "app/ui/services/desktop_services.h"

namespace vorlane {

namespace {

class QtColourChooser final : public ColourChooser {
 public:
  std::optional<int32_t> Choose(int32_t initial, QWidget* owner) override {
    // Without a display this counts as cancelled, since nobody could close the dialog.
    if (IsHeadlessPlatform()) return std::nullopt;
    const QColor chosen = QColorDialog::getColor(ColourOf(initial), owner);
    if (!chosen.isValid()) return std::nullopt;
    // Red goes in the low byte: red 255, green 128, blue 0 gives 0x000080FF.
    return static_cast<int32_t>(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
  }
};

ColourChooser& DesktopChooser() {
  static QtColourChooser chooser;
  return chooser;
}

ColourChooser*& Current() {
  static ColourChooser* current = &DesktopChooser();
  return current;
}

}  // namespace

ColourChooser* InstallColourChooser(ColourChooser* chooser) {
  ColourChooser* previous = Current();
  // The pointer is never null, so ChooseColour can call through it unchecked.
  Current() = chooser != nullptr ? chooser : &DesktopChooser();
  return previous;
}

std::optional<int32_t> ChooseColour(int32_t initial, QWidget* owner) { return Current()->Choose(initial, owner); }

std::optional<int32_t> FakeColourChooser::Choose(int32_t initial, QWidget*) {
  ++calls_;
  lastInitial_ = initial;
  if (answers_.empty()) return std::nullopt;
  const std::optional<int32_t> answer = answers_.front();
  answers_.pop_front();
  return answer;
}

}  // namespace vorlane
