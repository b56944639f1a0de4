#include "app/ui/forms/localise.h"

#include <optional>

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>

namespace vorlane {

namespace {

// The font the control was designed with, or nothing when it was set to another family. A
// control without a font of its own starts from its class default, so the step of a parent
// changed earlier is not added twice.
std::optional<QFont> DesignedFont(const QWidget& control) {
  const QFont designed = QApplication::font(&control);
  if (!control.testAttribute(Qt::WA_SetFont)) return designed;
  if (control.font().family() != designed.family()) return std::nullopt;
  return control.font();
}

}  // namespace

void LocaliseControls(const QList<QWidget*>& controls, int lcid) {
  if (!IsEastAsianLocale(lcid)) return;
  try {
    const EastAsianFontRow row = EastAsianFont(lcid);
    for (QWidget* control : controls) {
      if (control == nullptr) continue;
      const std::optional<QFont> designed = DesignedFont(*control);
      if (!designed) continue;
      int step = row.sizeStep;
      if (lcid == kLocaleJapanese) {
        auto* button = qobject_cast<QAbstractButton*>(control);
        if (button != nullptr && button->text() == "...") ++step;
      }
      control->setFont(WithEastAsianFamily(*designed, row, step));
    }
  } catch (...) {
    // A control that cannot take the font keeps its own.
  }
}

void LocaliseControls(QWidget* target, int lcid) {
  if (target == nullptr) return;
  LocaliseControls(target->findChildren<QWidget*>(), lcid);
}

float WindowsVersion() { return 10.0f; }

}  // namespace vorlane
