// Dialog fonts for the user's locale: East Asian families on Chinese, Japanese and Korean locales.
#pragma once

#include <QList>
#include <QLocale>
#include <QString>

class QWidget;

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

// Gives the target's child widgets that use their window's default font the locale's family and
// size step (on Japanese only "..." buttons grow one point). Widgets with a font of their own and
// locales outside the four are left alone. Never throws.
void LocaliseControls(QWidget* target, int lcid = UserLocaleId());
void LocaliseControls(const QList<QWidget*>& controls, int lcid = UserLocaleId());

// Fixed at 10.0, so no window shifts its tool bars for an older system.
float WindowsVersion();

}  // namespace vorlane
