// The player's and the calendar's texts in the user's language: English (also the neutral
// language), French and Japanese.
#pragma once

#include <array>

#include <QLocale>
#include <QString>

namespace vorlane {

struct PlayerTexts {
  QString time;
  QString date;
  QString speed;
  QString loop;
  std::array<QString, 12> months;  // January first
};

PlayerTexts PlayerTextsFor(const QLocale& locale);

// Chinese (Taiwan and PRC), Japanese and Korean get the narrower layout.
bool UsesAsianLayout(const QLocale& locale);

}  // namespace vorlane
