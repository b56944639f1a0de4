/*
 * Holds the chooser's two sets of texts, each built on the first call and kept until the program
 * ends, and hands out a reference to one of them.
 */
#include "avi/chooser/chooser_texts.h"

#include <QLocale>

namespace vorlane {

const ChooserTexts& ChooserTextsForLocale() {
  static const ChooserTexts kNeutral{
      "&Quality:",
      "&Frame Rate:",
      "&Video Compressor:",
      "A Compressor saves the video data in a compressed format, making your video files smaller. Select the desired "
      "compressor from the list below. To configure settings specific to the chosen compressor, click on Configure.",
      "Choose Video Compressor",
      "OK",
      "Cancel",
      "&About",
      "&Configure",
  };
  static const ChooserTexts kJapanese{
      QString::fromUtf8("画質 (&Q)"),
      QString::fromUtf8("フレームレート (&F)"),
      QString::fromUtf8("ビデオコンプレッサー\u3000一覧 (&V)"),
      QString::fromUtf8("ビデオコンプレッサーは動画データに変換して保存します。\n"
                        "ビデオコンプレッサーを下の一覧よりお選びください。"),
      QString::fromUtf8("ビデオコンプレッサーを選んでください"),
      QString::fromUtf8("はい"),
      QString::fromUtf8("キャンセル"),
      "&About",
      "&Configure",
  };
  // QLocale() is the default locale and is read on each call, so after QLocale::setDefault the
  // next window built can get the other set.
  return QLocale().language() == QLocale::Japanese ? kJapanese : kNeutral;
}

}  // namespace vorlane
