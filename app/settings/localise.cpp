/*
 * Chooses dialog fonts by locale and puts them on widgets. UserLocaleId reduces a QLocale to one
 * of the locale constants, EastAsianFont turns such an identifier into a row of font data, and
 * LocaliseControls applies that row to the widgets that still have their default font. The
 * overload for a parent gathers its children and hands them to the one for a list.
 */
#include "app/settings/localise.h"

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>

namespace vorlane {

int UserLocaleId(const QLocale& locale) {
  switch (locale.language()) {
    case QLocale::Japanese: return kLocaleJapanese;
    case QLocale::Korean: return kLocaleKorean;
    // The script decides, not the country: Chinese in a script other than Traditional counts as
    // Simplified.
    case QLocale::Chinese:
      return locale.script() == QLocale::TraditionalChineseScript ? kLocaleTraditionalChinese
                                                                   : kLocaleSimplifiedChinese;
    default: return kLocaleOther;
  }
}

EastAsianFontRow EastAsianFont(int lcid) {
  switch (lcid) {
    case kLocaleTraditionalChinese:
      return {136, QString::fromUtf8("\u65B0\u7D30\u660E\u9AD4"), "Noto Sans CJK TC", 1, 1};
    case kLocaleJapanese:
      return {128, QString::fromUtf8("\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF"), "Noto Sans CJK JP", 0, 1};
    case kLocaleKorean: return {129, QString::fromUtf8("\uAD74\uB9BC"), "Noto Sans CJK KR", 1, 1};
    case kLocaleSimplifiedChinese: return {134, QString::fromUtf8("\u5B8B\u4F53"), "Noto Sans CJK SC", 1, 1};
    default: return {1, "MS Shell Dlg", "", 0, 0};
  }
}

bool IsEastAsianLocale(int lcid) {
  return lcid == kLocaleTraditionalChinese || lcid == kLocaleJapanese || lcid == kLocaleKorean ||
         lcid == kLocaleSimplifiedChinese;
}

void LocaliseControls(const QList<QWidget*>& controls, int lcid) {
  if (!IsEastAsianLocale(lcid)) return;
  try {
    const EastAsianFontRow row = EastAsianFont(lcid);
    for (QWidget* control : controls) {
      // A font set on purpose stays; the rest start from their class default, so a parent that
      // was changed earlier does not add its step twice.
      if (control == nullptr || control->testAttribute(Qt::WA_SetFont)) continue;
      QFont font = QApplication::font(control);
      int step = row.sizeStep;
      if (lcid == kLocaleJapanese) {
        auto* button = qobject_cast<QAbstractButton*>(control);
        if (button != nullptr && button->text() == "...") ++step;
      }
      // Qt tries the families in order, so the fallback serves where the first is not installed.
      font.setFamilies({row.family, row.fallback});
      // A font sized in pixels reports a point size of -1 and keeps its size.
      if (step != 0 && font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() + step);
      // This also sets WA_SetFont, so a second run skips the widget instead of adding the step
      // again.
      control->setFont(font);
    }
  } catch (...) {
    // A control that cannot take the font keeps its own.
  }
}

void LocaliseControls(QWidget* target, int lcid) {
  if (target == nullptr) return;
  // The search goes through all levels below the target but does not include the target itself.
  LocaliseControls(target->findChildren<QWidget*>(), lcid);
}

float WindowsVersion() { return 10.0f; }

}  // namespace vorlane
