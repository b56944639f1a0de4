/*
 * Turns a locale into a dialog font in steps: UserLocaleId gives the identifier, EastAsianFont its
 * row, and WithEastAsianFamily applies that row to a font.
 */
#include "app/ui/forms/east_asian_font.h"

namespace vorlane {

int UserLocaleId(const QLocale& locale) {
  switch (locale.language()) {
    case QLocale::Japanese: return kLocaleJapanese;
    case QLocale::Korean: return kLocaleKorean;
    case QLocale::Chinese:
      // The script decides, not the country: zh_TW gives 1028 and zh_CN 2052.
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

QFont WithEastAsianFamily(const QFont& font, const EastAsianFontRow& row, int step) {
  QFont result = font;
  // Qt tries the families in order, so the fallback serves where the first is not installed.
  result.setFamilies({row.family, row.fallback});
  // A font sized in pixels reports -1 points and keeps its size; 9 points with step 1 become 10.
  if (step != 0 && font.pointSizeF() > 0) result.setPointSizeF(font.pointSizeF() + step);
  return result;
}

}  // namespace vorlane
