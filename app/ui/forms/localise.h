// Dialog fonts for the user's locale: East Asian families on Chinese, Japanese and Korean locales.
#pragma once

#include <QList>

#include "app/ui/forms/east_asian_font.h"

class QWidget;

namespace vorlane {

// Gives the target's child widgets designed in the window's default family the locale's family
// and size step (on Japanese only "..." buttons grow one point). A widget set on purpose to
// another family, and every widget on locales outside the four, is left alone. Running twice
// changes nothing more. Never throws.
void LocaliseControls(QWidget* target, int lcid = UserLocaleId());
void LocaliseControls(const QList<QWidget*>& controls, int lcid = UserLocaleId());

// Fixed at 10.0, so no window shifts its tool bars for an older system.
float WindowsVersion();

}  // namespace vorlane
