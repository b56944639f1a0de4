// Placeholders and dialog fonts of the capture control's windows.
#pragma once

#include <QList>
#include <QLocale>

class QWidget;

namespace vorlane {

// Replaces the "{#<number>}" placeholders (LocaliseText) in the target's window title and in its
// child widgets' texts, tool tips, combo box items, item view headers and tab texts. On Chinese
// and Korean locales child widgets in the default font grow one point (on Japanese only "..."
// buttons do); fontconfig supplies the East Asian faces. Never throws.
void LocaliseForm(QWidget* target, const QLocale& locale = QLocale::system());
// The same for a collection of controls, without a window title.
void LocaliseForm(const QList<QWidget*>& controls, const QLocale& locale = QLocale::system());

}  // namespace vorlane
