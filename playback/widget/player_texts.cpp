/*
 * Chooses texts and layout from the user's locale, as two independent decisions. PlayerTextsFor
 * builds a fresh table on each call and falls back to English. Korean, for example, gets the Asian
 * layout with English texts.
 */
#include "playback/widget/player_texts.h"

namespace vorlane {
namespace {

PlayerTexts English() {
  // The values fill PlayerTexts by position, so the three tables must follow the order of its
  // fields.
  return {"Time",
          "Date",
          "Speed",
          "Loop",
          {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
           "November", "December"}};
}

PlayerTexts French() {
  return {"l'Heure",
          "Jour",
          "Vitesse",
          "A Retour",
          {"Janvier", "Fevrier", "Mars", "Avril", "Mai", "Juin", "Juliet", "August", "Septembre", "Octobre",
           "Novembre", "Decembre"}};
}

PlayerTexts Japanese() {
  return {QString::fromUtf8("時間"),
          QString::fromUtf8("日付"),
          QString::fromUtf8("スピード"),
          QString::fromUtf8("ループ枚数"),
          {QString::fromUtf8("1月"), QString::fromUtf8("2 月"), QString::fromUtf8("3 月"), QString::fromUtf8("4 月"),
           QString::fromUtf8("5 月"), QString::fromUtf8("6 月"), QString::fromUtf8("7 月"), QString::fromUtf8("8 月"),
           QString::fromUtf8("9 月"), QString::fromUtf8("10 月"), QString::fromUtf8("11 月"),
           QString::fromUtf8("12 月")}};
}

}  // namespace

PlayerTexts PlayerTextsFor(const QLocale& locale) {
  if (locale.language() == QLocale::Japanese) return Japanese();
  // French in other territories, such as Belgium, gets the English texts.
  if (locale.language() == QLocale::French &&
      (locale.territory() == QLocale::France || locale.territory() == QLocale::Canada)) {
    return French();
  }
  return English();
}

bool UsesAsianLayout(const QLocale& locale) {
  switch (locale.language()) {
    case QLocale::Japanese:
    case QLocale::Korean:
      return true;
    case QLocale::Chinese:
      // Chinese in other territories, such as Hong Kong, keeps the normal layout.
      return locale.territory() == QLocale::Taiwan || locale.territory() == QLocale::China;
    default:
      return false;
  }
}

}  // namespace vorlane
