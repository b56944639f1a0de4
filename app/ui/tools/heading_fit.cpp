/*
 * Grows the window's heading labels to the size their text needs, never shrinking them.
 */
#include "app/ui/tools/heading_fit.h"

#include <QLabel>

#include <algorithm>

namespace vorlane {

void FitHeadingToFonts(QWidget& window) {
  if (auto* title = window.findChild<QLabel*>("TitleLabel")) {
    title->resize(std::max(title->width(), title->sizeHint().width()), title->height());
  }
  auto* description = window.findChild<QLabel*>("DescriptionLabel");
  if (!description) return;
  // The max with 0 leaves a roomy label alone; 60 pixels needed in a 41-pixel label give 19.
  const int extra = std::max(0, description->heightForWidth(description->width()) - description->height());
  if (extra == 0) return;
  description->resize(description->width(), description->height() + extra);
  // Nested widgets travel with their parent, so moving them too would shift them twice.
  for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control->y() > description->y()) control->move(control->x(), control->y() + extra);
  }
  window.setFixedSize(window.width(), window.height() + extra);
}

}  // namespace vorlane
