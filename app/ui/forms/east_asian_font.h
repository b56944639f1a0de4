// The dialog font of the user's locale: East Asian families on Chinese, Japanese and Korean
// locales. Widgets-free, for the please-wait windows and the settings' LocaliseControls.
#pragma once

#include <QFont>
#include <QLocale>
#include <QString>

namespace vorlane {

// Locale identifiers with their own dialog font; every other locale counts as 1033.
inline constexpr int kLocaleTraditionalChinese = 1028;
inline constexpr int kLocaleJapanese = 1041;
inline constexpr int kLocaleKorean = 1042;
inline constexpr int kLocaleSimplifiedChinese = 2052;
inline constexpr int kLocaleOther = 1033;

struct EastAsianFontRow {
  int charset = 1;
  QString family;          // "MS Shell Dlg" outside the four locales
  QString fallback;        // a Noto CJK family, "" outside them
  int sizeStep = 0;        // points added by LocaliseControls
  int pleaseWaitStep = 0;  // points added in the please-wait windows
};

int UserLocaleId(const QLocale& locale = QLocale::system());
EastAsianFontRow EastAsianFont(int lcid);
bool IsEastAsianLocale(int lcid = UserLocaleId());

// The font with the row's family (then its fallback) and `step` points more.
QFont WithEastAsianFamily(const QFont& font, const EastAsianFontRow& row, int step);

}  // namespace vorlane
