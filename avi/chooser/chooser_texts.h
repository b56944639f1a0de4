// The chooser's texts, neutral or Japanese by the user's locale.
#pragma once

#include <QString>

namespace vorlane {

struct ChooserTexts {
  QString quality;      // quality label
  QString frameRate;    // frame-rate label
  QString compressor;   // list label
  QString description;
  QString heading;      // also the window caption
  QString ok;
  QString cancel;
  QString about;
  QString configure;
};

// Japanese where the default locale's language is Japanese, else neutral.
const ChooserTexts& ChooserTextsForLocale();

}  // namespace vorlane
